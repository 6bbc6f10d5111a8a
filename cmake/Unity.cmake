# Unity builds. Once the standard headers are precompiled, most of a small file's compile time
# is our own headers and the templates they instantiate, parsed again for every file. Compiled
# a few at a time in one unit, a folder's files parse them once: the listed folders below take
# the whole g++ build on 2 cores from 846 to 687 s of CPU, and the sanitizer and browser builds
# gain the same way.
#
# Only the folders listed below are joined, and only those nobody is reworking at a fast pace:
# files joined in one unit share their file-scope names, so two private helpers of one name
# (an anonymous-namespace `g`, a `Slot()`) no longer compile together. The files below that
# clash with a neighbour are left on their own instead of renamed. A new file in a listed folder
# that clashes gets a line in ORBLINK_UNITY_ALONE (or a less common name).
#
# `-DORBLINK_UNITY=OFF` compiles every file on its own: that shows a file that leans on an
# include a neighbour made. `-DORBLINK_UNITY_BATCH=0` joins each folder's listed files into one
# unit, which shows every clash at once, whatever the units happen to hold today.
option(ORBLINK_UNITY "compile the listed folders' files a few at a time in one unit" ON)
set(ORBLINK_UNITY_BATCH 8 CACHE STRING "files per unit of the unity build (0: one unit per target)")

# Paths from the repository's root, as regular expressions.
set(ORBLINK_UNITY_FOLDERS
  "^src/platform/[A-Za-z]+\\.cpp$"
  "^src/platform/(services|ui)/"
  "^src/(toolutil|services|skins)/"
  "^src/app/common/(App|Frontend|Replay|Script)\\.cpp$"
  "^web/platform/"
  "^tests/(toolutil|services|app|skins)/"
  "^tests/platform/(ClockCalendar|Prefs|RandomClock|Resources|SceneQuery)Test\\.cpp$"
  "^bench/(BenchMain|(EffectPool|Engine|Game|GameIdle|Hint|HitTest|Language|Prefs|Services|Tool)Bench)\\.cpp$")
set(ORBLINK_UNITY_ALONE
  # the tweens, routines, transforms and physics, reworked for the bot's speed
  "^src/platform/(Tween|TweenManager|Routine|Ease|Animator|GameObject|Component|Physics)\\.cpp$"
  "^src/platform/ui/RectTransform\\.cpp$"
  # a file-scope name that a neighbour has too
  "^src/platform/(PrefsCache|Object)\\.cpp$"                      # g, Registry
  "^src/platform/services/(LocalMediationSdk|LocalNativePlugin|RemoteConfig)\\.cpp$" # Slot, Setting
  "^src/services/GamePlayer\\.cpp$"                               # Slot
  "^src/toolutil/(MusicUtil|TipsView)\\.cpp$"                     # Clamp01, Text
  "^src/app/common/Replay\\.cpp$")                                # kLatestNow

# Joins the sources of TARGET that are in a listed folder (and not listed alone) into units of
# ORBLINK_UNITY_BATCH files of one folder each, in name order; the others compile on their own.
# Units never span folders, so a file added to a folder can only meet its own folder's files.
function(orblink_unity target)
  if(NOT ORBLINK_UNITY)
    return()
  endif()
  list(JOIN ORBLINK_UNITY_FOLDERS "|" together)
  list(JOIN ORBLINK_UNITY_ALONE "|" alone)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(units "")
  foreach(src IN LISTS sources)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE rel)
    if(NOT rel MATCHES "${together}" OR rel MATCHES "${alone}")
      continue()
    endif()
    cmake_path(GET rel PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    if(NOT DEFINED count_${folder})
      set(count_${folder} 0)
    endif()
    set(unit ${folder})
    if(ORBLINK_UNITY_BATCH GREATER 0)
      math(EXPR k "${count_${folder}} / ${ORBLINK_UNITY_BATCH}")
      string(APPEND unit "_${k}")
    endif()
    math(EXPR count_${folder} "${count_${folder}} + 1")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${unit})
    list(APPEND units ${unit})
  endforeach()
  if(units)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # g++ takes a joined file for a header and warns at each test whose fixture sits in the
    # file's anonymous namespace, which is where a test file's fixtures belong.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
