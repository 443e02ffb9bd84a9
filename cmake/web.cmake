# The game as a page (scripts/web): dustriders.js, .wasm and .data beside index.html, its web app
# manifest and the icon the game draws of itself. The assets and DejaVu (the desktop's
# fonts-dejavu-core) are packed into dustriders.data at the paths the game looks for them.
set(DR_APP_ID "io.github.dustriders.DustRiders")
if(NOT DR_HOST_TOOLS OR NOT EXISTS "${DR_HOST_TOOLS}/dustriders" OR NOT EXISTS "${DR_HOST_TOOLS}/dr_bake")
  message(FATAL_ERROR "The browser build bakes the worlds and draws the icon with a native build: "
                      "pass -DDR_HOST_TOOLS=<its folder> (scripts/web does)")
endif()

# Exceptions the JavaScript way: the browser loop leaves main() by a throw that, so, runs none of
# its callers' destructors (see src/app/browser_loop.cpp).
set(dr_web_exceptions -fexceptions)
foreach(t dr_engine dr_physics dr_vehicle dr_platform dr_game dr_view dr_baked dr_app dustriders)
  target_compile_options(${t} PRIVATE ${dr_web_exceptions})
endforeach()
set_target_properties(dustriders PROPERTIES SUFFIX ".js")

set(dr_font_dir "/usr/share/fonts/truetype/dejavu")
set(dr_fonts "${dr_font_dir}/DejaVuSans.ttf" "${dr_font_dir}/DejaVuSans-Bold.ttf")
# The page's own scripts that must run before main() (each subsystem's web/*.pre.js).
file(GLOB_RECURSE dr_pre_js CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*/web/*.pre.js")
set(dr_pre_js_flags)
foreach(f IN LISTS dr_pre_js)
  list(APPEND dr_pre_js_flags "SHELL:--pre-js ${f}")
endforeach()
# What SDL's audio and its EM_ASM code call in the page's runtime (a file: the names start with $).
set(dr_runtime_funcs "${CMAKE_BINARY_DIR}/runtime_funcs.json")
file(WRITE "${dr_runtime_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(dustriders PRIVATE
  ${dr_web_exceptions}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=96MB -sTOTAL_STACK=8MB
  -sENVIRONMENT=web -sFETCH=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${dr_runtime_funcs}"
  ${dr_pre_js_flags}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${DR_BAKED_DIR}@/assets/baked"
  "SHELL:--preload-file ${dr_font_dir}/DejaVuSans.ttf@${dr_font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${dr_font_dir}/DejaVuSans-Bold.ttf@${dr_font_dir}/DejaVuSans-Bold.ttf")
file(GLOB_RECURSE dr_asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET dustriders APPEND PROPERTY LINK_DEPENDS ${dr_asset_files} ${dr_fonts} ${dr_pre_js} ${DR_BAKED_TEXTURES})
add_dependencies(dustriders dr_baked_textures)

# The page, its manifest and the icon at the sizes a home screen asks for.
set(dr_icon_dir "${CMAKE_BINARY_DIR}/icons/hicolor")
set(dr_web_icons)
foreach(size 128 256 512)
  list(APPEND dr_web_icons "${dr_icon_dir}/${size}x${size}/apps/${DR_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${dr_web_icons}
  COMMAND "${CMAKE_COMMAND}" -E env LIBGL_ALWAYS_SOFTWARE=1 "${DR_HOST_TOOLS}/dustriders"
          --export-icon "${CMAKE_BINARY_DIR}/icons"
  DEPENDS "${DR_HOST_TOOLS}/dustriders"
  COMMENT "Drawing the icon" VERBATIM)
set(dr_page_files)
foreach(f index.html manifest.webmanifest page.js page.css)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${f}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/${f}" "${CMAKE_BINARY_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}" VERBATIM)
  list(APPEND dr_page_files "${CMAKE_BINARY_DIR}/${f}")
endforeach()
set(dr_page_icons)
foreach(size 128 256 512)
  set(out "${CMAKE_BINARY_DIR}/icon-${size}.png")
  add_custom_command(OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${dr_icon_dir}/${size}x${size}/apps/${DR_APP_ID}.png" "${out}"
    DEPENDS "${dr_icon_dir}/${size}x${size}/apps/${DR_APP_ID}.png" VERBATIM)
  list(APPEND dr_page_icons "${out}")
endforeach()
add_custom_target(dr_page ALL DEPENDS ${dr_page_files} ${dr_page_icons})
