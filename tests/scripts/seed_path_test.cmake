# The paths the first run's settings name fit the 79 characters of a
# profile path: a longer one under the home directory goes through drive
# C:, and one that cannot be made to fit is kept, with a warning.
#   cmake -DSOURCE_DIR=... -P seed_path_test.cmake
include(${SOURCE_DIR}/desktop/windows_seed.cmake)
set(ENV{HOME} "/home/alice")
string(REPEAT "d" 55 deep)
set(cases
  "/usr/share/pelorin/samples/messages|/usr/share/pelorin/samples/messages"
  "/home/alice/${deep}/samples/messages|C:\\${deep}\\samples\\messages"
  "/home/alicex/${deep}/samples/messages|/home/alicex/${deep}/samples/messages")
set(failed 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" pair "${case}")
  list(GET pair 0 given)
  list(GET pair 1 wanted)
  pelorin_seed_path(got "${given}")
  if(NOT got STREQUAL wanted)
    message(SEND_ERROR "${given}: got ${got}, wanted ${wanted}")
    set(failed 1)
  endif()
endforeach()
if(NOT failed)
  message(STATUS "ok: the seed's paths")
endif()
