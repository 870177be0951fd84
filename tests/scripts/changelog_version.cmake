# cmake -DVERSION=V -DCHANGELOG=FILE -P changelog_version.cmake
# Fails unless the newest entry of the Debian changelog FILE is of
# version V (its epoch and Debian revision aside, were there any), so
# that a new project version cannot reach a package of the old one.
file(STRINGS "${CHANGELOG}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^pelorin \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG}: the first line is not an entry of pelorin: ${first}")
endif()
set(entry "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^[0-9]+:" "" upstream "${entry}")
string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
if(NOT upstream STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} names ${entry}, the project is ${VERSION}: "
                      "add a changelog entry (dch -v ${VERSION}) or fix project(VERSION)")
endif()
message(STATUS "The changelog's newest entry is ${entry}")
