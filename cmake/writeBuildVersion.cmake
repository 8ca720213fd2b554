# Writes the files that name the build (see cmake/buildVersion.cmake):
#   cmake -DSOURCE_DIR=<tree> -DVERSION=<x.y.z> -DGIT=<git or empty>
#         -DOUTPUT_DIR=<folder> -P writeBuildVersion.cmake
# The commit comes from git in a clone; in a tree exported by git archive
# (scripts/release builds from one) from cmake/commit.txt, which git archive
# fills in (export-subst in .gitattributes); else it is unknown.
cmake_minimum_required(VERSION 3.25)
set(commit "")
set(commit_time "")
set(modified FALSE)
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --verify -q HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct HEAD
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE)
    # Tracked files only, and without refreshing the index: a build never
    # takes git's index lock from a git command the user runs meanwhile.
    execute_process(COMMAND ${GIT} --no-optional-locks -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT changes STREQUAL "")
      set(modified TRUE)
    endif()
  endif()
elseif(EXISTS ${SOURCE_DIR}/cmake/commit.txt)
  file(READ ${SOURCE_DIR}/cmake/commit.txt exported)
  if(exported MATCHES "^([0-9a-f]+) ([0-9]+)")
    set(commit ${CMAKE_MATCH_1})
    set(commit_time ${CMAKE_MATCH_2})
  endif()
endif()

if(commit STREQUAL "")
  set(text "${VERSION} (no git: commit unknown)")
else()
  string(SUBSTRING ${commit} 0 12 short)
  if(modified)
    set(text "${VERSION} (commit ${short}, modified)")
  else()
    set(text "${VERSION} (commit ${short})")
  endif()
endif()
string(REPLACE "." "," numbers "${VERSION},0")

# file(CONFIGURE) writes a file only when its text changes.
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/zelvik/buildVersionText.h CONTENT
"// Written by cmake/writeBuildVersion.cmake at every build: the text that
// names this build, and the version's numbers for a version resource.
#pragma once
#define ZELVIK_BUILD_VERSION \"@text@\"
#define ZELVIK_VERSION_NUMBERS @numbers@
")
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/buildVersion.cmake CONTENT
"# Written by cmake/writeBuildVersion.cmake at every build.
set(ZELVIK_BUILD_VERSION \"@text@\")
set(ZELVIK_COMMIT_TIME \"@commit_time@\")
")
