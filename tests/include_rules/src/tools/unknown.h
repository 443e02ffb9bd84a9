#pragma once
// A folder with no rule.
