# The engine's and the game's tests, and the level bot, compiled to wasm and run under node
# (web/test.sh): the same code the page runs, checked by the same tests as the desktop. Node
# reaches the real file system (NODERAWFS), so the assets and temporary folders are the
# desktop's.
find_path(ORBLINK_GTEST_SOURCE googletest/CMakeLists.txt PATHS /usr/src/googletest
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ORBLINK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 --pre-js ${WEB_DIR}/tests/node_storage.js)

# Test files left out, each for a reason the web build cannot change:
file(GLOB_RECURSE WEB_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp web/tests/*.cpp)
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX
  # they run the game's executables as child processes
  "/tests/app/(Cli|Screenshot|LevelLoop|Replay)Test\\.cpp$")
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX
  # the SDL back end and its text renderer, which the page replaces with its own
  "/tests/platform/(SdlBackend|SoftwareWindow|ImageLoad|PngWriter|RenderCache|SlicedPanelPicture|LabelBlendPicture|TextRenderer|TextTranslations)Test\\.cpp$")
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX
  # the SDL back end's own software drawing (and its threads) and its preparing of hidden
  # panels, and the layout of every label through its text renderer
  "/tests/(platform/StretchedPiecePicture|platform/SoftBlend|platform/RowPool|platform/FrameDamage|flow/GamePictureDamage|flow/PanelPictureDamage|flow/HiddenPanelPreparation|flow/LabelFit)Test\\.cpp$")
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX
  # the desktop's SQLite file store; the page's store is tested in web/tests/WebPrefsTest.cpp
  "/tests/platform/PrefsTest\\.cpp$|/tests/flow/WinSafePointTest\\.cpp$")
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX
  # a program of its own that starts and kills the game binary
  "/tests/crash/")
list(FILTER WEB_TEST_SOURCES EXCLUDE REGEX
  # Botan's ciphers and the translation workbook's zip/XML readers have no wasm build
  "/tests/toolutil/(Cipher|LanguageExcel)Test\\.cpp$")

# The engine and the game the tests check are the page's own -O3 libraries. The tests' own
# files are built at -O0 (42 % less compile time than -O1, about 200 s of CPU; their run
# under node takes about 10 s longer), and both programs are linked at -O1: an -O3 link
# (Binaryen's whole-program passes) of this large program costs about 75 s of CPU and saves
# its run under node about 6 s.
add_executable(orblink-tests-web ${WEB_TEST_SOURCES})
target_link_libraries(orblink-tests-web PRIVATE orblink_web_app gtest gtest_main)
target_compile_definitions(orblink-tests-web PRIVATE
  ORBLINK_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets" ORBLINK_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_compile_options(orblink-tests-web PRIVATE -O0)
target_link_options(orblink-tests-web PRIVATE ${WEB_NODE_LINK} -O1)
orblink_test_pch(orblink-tests-web)
orblink_unity(orblink-tests-web)

add_executable(orblink-bot-web src/app/bot.cpp)
target_link_libraries(orblink-bot-web PRIVATE orblink_web_app)
target_compile_definitions(orblink-bot-web PRIVATE ORBLINK_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
target_link_options(orblink-bot-web PRIVATE ${WEB_NODE_LINK} -O1)
