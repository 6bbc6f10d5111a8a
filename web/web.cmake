# The browser build, configured with emcmake (./build.sh --web). Included from the top
# CMakeLists.txt in place of the desktop targets: the same engine and game sources, without
# the SDL back end and with the browser's own preferences store, plus the page host.
#
# Debian's Emscripten ships a frozen cache, so nothing here may ask for an Emscripten port
# (-sUSE_SDL and friends would try to download one).

set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# nlohmann-json is header-only; take Debian's copy without putting all of /usr/include (glibc's
# headers) on the wasm include path.
find_path(ORBLINK_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${ORBLINK_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/include)

add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS
  src/platform/*.cpp src/toolutil/*.cpp src/board/*.cpp src/flow/*.cpp
  src/services/*.cpp src/skins/*.cpp src/scenes/*.cpp)
# SQLite, libcurl, Botan and threads have no wasm build here: the store, the event log, the test
# store's purchase record and the remote configuration's transport are the browser's own
# (web/platform); the ciphers are left out (nothing in the game calls them yet).
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/src/platform/(sdl|crypto)/")
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX
  "/src/platform/(PlayerPrefs|services/(EventLog|PurchaseStore|FetchTransport))\\.cpp$")
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS web/platform/*.cpp)

add_library(orblink_web_core STATIC ${WEB_CORE_SOURCES} ${WEB_PLATFORM_SOURCES})
target_include_directories(orblink_web_core PUBLIC src ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/include)
target_compile_definitions(orblink_web_core PUBLIC ORBLINK_EXPERIMENTAL_COROUTINES)
orblink_pch(orblink_web_core)
orblink_unity(orblink_web_core)

file(GLOB WEB_APP_COMMON CONFIGURE_DEPENDS src/app/common/*.cpp)
list(FILTER WEB_APP_COMMON EXCLUDE REGEX "/Frontend\\.cpp$")
add_library(orblink_web_app STATIC ${WEB_APP_COMMON} web/host/NoWindow.cpp)
target_link_libraries(orblink_web_app PUBLIC orblink_web_core)
orblink_pch(orblink_web_app FROM orblink_web_core)
orblink_unity(orblink_web_app)

# The page's module. The assets it needs before the first frame (text assets, and the headers
# of sprites and sounds, whose bodies the browser fetches itself when first drawn or played)
# are packed into orblink.data by web/tools/pack_site.py, run by ./build.sh --web. The module
# reads the page's `Module` object (web/js/page.js) rather than being a factory, so Emscripten's
# package loader finds it.
add_executable(orblink-web web/host/WebMain.cpp)
target_link_libraries(orblink-web PRIVATE orblink_web_app)
set_target_properties(orblink-web PROPERTIES OUTPUT_NAME orblink SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(orblink-web PRIVATE
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPF32,HEAPU8,HEAP32]
  --js-library ${WEB_DIR}/js/library_orblink.js)
set_property(TARGET orblink-web APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/js/library_orblink.js)

include(${WEB_DIR}/web-tests.cmake)
