/*
 * Start schedules func under the name listed in kOperations, and func deactivates the object once
 * the delay has passed.
 */
#include "race/close_obts.h"

#include "engine/object.h"

namespace dr {

namespace {
constexpr NamedOperation kOperations[] = {{"func", &op<CloseObts, &CloseObts::func>}};
}  // namespace

std::span<const NamedOperation> CloseObts::operations() const { return kOperations; }

void CloseObts::start() { invoke("func", static_cast<float>(time)); }

void CloseObts::func() { object().setActive(false); }

}  // namespace dr
