# Precompiled headers. Parsing the standard library is most of what a small file of ours costs
# the compiler (src/skins/SkinView.cpp, g++ -O2: 2.0 s, 1.0 s with these parsed once), so
# every library and test program parses them once. Only headers that do not change with our
# code are precompiled: a project header here would rebuild the whole library at each edit.
# JSON is not among the libraries' headers: four files in five do not include it, and loading
# it where it is not used costs them more than it saves the others.
# `-DORBLINK_PCH=OFF` builds without, which shows a file that forgets an include of its own.
option(ORBLINK_PCH "precompile the standard headers (and gtest's, JSON's for the tests)" ON)

set(ORBLINK_PCH_STD <algorithm> <array> <cassert> <cmath> <cstdint> <cstdio> <cstdlib>
  <functional> <map> <memory> <optional> <string> <string_view> <unordered_map> <vector>)

# A library or program of the game's own code: orblink_pch(target [headers...]), or
# orblink_pch(target FROM other) to take the other's header instead of making one more (about
# 6 s of CPU apiece). That only pays where both have the same definitions: g++ passes over a
# header made without the -D_REENTRANT that SDL's flags add, and parses it all again.
function(orblink_pch target)
  if(NOT ORBLINK_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${ORBLINK_PCH_STD} ${ARGN})
  endif()
endfunction()

# A test program: nearly every test file parses gtest, and a third parse JSON for the state
# dumps (tests/app/ScriptTest.cpp, g++ -O1: 9.8 s -> 7.6 s).
function(orblink_test_pch target)
  orblink_pch(${target} <gtest/gtest.h> <nlohmann/json.hpp> <filesystem>)
endfunction()
