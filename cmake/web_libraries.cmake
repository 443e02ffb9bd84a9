# The libraries of the browser build, as scripts/web-deps compiles them into DR_WEB_DEPS (its
# include/ and lib/), under the names the desktop's find_package and pkg-config give, so that the
# targets below link the same way on both. All static: a page loads one WebAssembly module.
if(NOT DR_WEB_DEPS OR NOT EXISTS "${DR_WEB_DEPS}/.complete")
  message(FATAL_ERROR "The browser build links the libraries scripts/web-deps compiles: "
                      "pass -DDR_WEB_DEPS=<the folder it prints> (scripts/web does)")
endif()

function(dr_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(l IN LISTS ARG_LIBS)
    list(APPEND files "${DR_WEB_DEPS}/lib/lib${l}.a")
  endforeach()
  set(includes "${DR_WEB_DEPS}/include")
  foreach(i IN LISTS ARG_INCLUDES)
    list(APPEND includes "${DR_WEB_DEPS}/include/${i}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${files};${ARG_DEPS}")
endfunction()

dr_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
dr_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer DEPS SDL2::SDL2)
dr_web_library(PkgConfig::IMGUI LIBS imgui stb INCLUDES imgui stb DEPS SDL2::SDL2)
dr_web_library(fmt::fmt LIBS fmt)
dr_web_library(SQLite::SQLite3 LIBS sqlite3)
dr_web_library(nlohmann_json::nlohmann_json)
dr_web_library(dr_web_bullet LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
dr_web_library(Recast LIBS Recast)
dr_web_library(Detour LIBS Detour)
dr_web_library(DetourCrowd LIBS DetourCrowd DEPS Detour)
set(BULLET_LIBRARIES dr_web_bullet)
set(BULLET_INCLUDE_DIRS "${DR_WEB_DEPS}/include/bullet")
# GL comes from Emscripten's own headers (GLES3/gl3.h, through view/render/gl_dialect.h).
add_library(dr_web_gl INTERFACE)
target_compile_definitions(dr_web_gl INTERFACE DR_GLES)
