# Shared build helpers.
include(GoogleTest)

# tavolen_library(NAME SOURCES... [LIBS ...] [PRIVATE_LIBS ...]) : a static library of one subsystem or
# platform part. LIBS are part of its interface; PRIVATE_LIBS (Qt, SQLite: platform parts only) are
# linked but their headers stay inside the library. Outside platform/ the toolkit's and the database
# engine's headers do not compile.
function(tavolen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TAVOLEN_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
  set(platform_dir ${CMAKE_SOURCE_DIR}/platform)
  cmake_path(IS_PREFIX platform_dir ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE in_platform)
  if(NOT in_platform)
    target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/platform-only)
  endif()
endfunction()

# tavolen_test(NAME [GUI] [TIMEOUT s] SOURCES... LIBS ...) : one GoogleTest binary; each test case becomes
# a CTest test, run under Qt's offscreen platform, given 300 s unless TIMEOUT says otherwise. GUI tests
# take their main from tav_testing_main (it creates the application object the window classes need);
# the others use GoogleTest's own main.
function(tavolen_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tav_test_machine ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE tav_testing_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    TAVOLEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TAVOLEN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVOLEN_BINARY_DIR=${CMAKE_BINARY_DIR};TAVOLEN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
               TIMEOUT ${ARG_TIMEOUT})
endfunction()

# What a run of the display hands reports when no X server can start (CTest's skip pattern).
set(TAVOLEN_DISPLAY_HANDS_SKIPPED "no display server for the display hands")

# tavolen_display_hands_options(RUN OUT) : the options of a display hands run (wm_pace, wm_burst,
# nowm_pace, nowm_burst, wm_60ms, nowm_60ms) for a test program or docs/RunProcedure.sh, into OUT.
function(tavolen_display_hands_options run out)
  string(REGEX MATCH "^(wm|nowm)_(pace|burst|60ms)$" valid ${run})
  if(NOT valid)
    message(FATAL_ERROR "unknown display hands run ${run}")
  endif()
  set(options --display-hands=${CMAKE_MATCH_2})
  if(CMAKE_MATCH_1 STREQUAL "wm")
    list(APPEND options --window-manager)
  endif()
  set(${out} ${options} PARENT_SCOPE)
endfunction()

# tavolen_display_hands_test(TEST_BINARY FILTER <gtest filter> RUNS <run>... [EACH_CASE] [TIMEOUT s]
# [NAME n] [ARGS ...]) : the binary's tests that match the filter run again with the display hands
# (platform/testing/DisplayHands.h) on an X server of their own, one CTest test per run, named
# <binary>.<n>.<run> (n is "display" unless NAME gives it): wm_pace (openbox, each event handled before
# the next), wm_burst, nowm_pace, nowm_burst (no window manager, each step's events sent at once),
# wm_60ms and nowm_60ms (sent at once, the server taking each key 60 ms after the one before). ARGS
# go to the binary as well. With EACH_CASE every case runs in a process of its own, named
# <binary>.<case>.<n>.<run> (for cases that end by quitting the application). A run is reported skipped
# where no X server can start.
function(tavolen_display_hands_test name)
  cmake_parse_arguments(ARG "EACH_CASE" "FILTER;TIMEOUT;NAME" "RUNS;ARGS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_NAME)
    set(ARG_NAME display)
  endif()
  set(environment "TAVOLEN_BINARY_DIR=${CMAKE_BINARY_DIR};TAVOLEN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(skipped "${TAVOLEN_DISPLAY_HANDS_SKIPPED}")
  foreach(run IN LISTS ARG_RUNS)
    tavolen_display_hands_options(${run} options)
    if(ARG_EACH_CASE)
      gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER ${ARG_FILTER}
        TEST_PREFIX ${name}.
        TEST_SUFFIX .${ARG_NAME}.${run}
        EXTRA_ARGS ${options} ${ARG_ARGS}
        PROPERTIES ENVIRONMENT "${environment}" SKIP_REGULAR_EXPRESSION "${skipped}" TIMEOUT ${ARG_TIMEOUT})
      continue()
    endif()
    add_test(NAME ${name}.${ARG_NAME}.${run} COMMAND ${name} ${options} --gtest_filter=${ARG_FILTER} ${ARG_ARGS})
    # The longest runs (the soaks) start first, so that they go beside the short tests rather than after them.
    set_tests_properties(${name}.${ARG_NAME}.${run} PROPERTIES
      ENVIRONMENT "${environment}"
      SKIP_REGULAR_EXPRESSION "${skipped}"
      TIMEOUT ${ARG_TIMEOUT}
      COST ${ARG_TIMEOUT})
  endforeach()
endfunction()

# Fails the configuration when the tav_* libraries link in a loop: no library may be reached again
# by following its own links through the other libraries.
function(tavolen_check_layering)
  get_property(libs GLOBAL PROPERTY TAVOLEN_LIBRARIES)
  foreach(lib IN LISTS libs)
    get_target_property(direct ${lib} LINK_LIBRARIES)
    foreach(first IN LISTS direct)
      if(NOT first IN_LIST libs)
        continue()
      endif()
      set(queue ${first})
      set(seen)
      while(queue)
        list(POP_FRONT queue dep)
        if(dep STREQUAL lib)
          message(FATAL_ERROR "The libraries link in a loop: ${lib} links ${first}, which leads back to ${lib}. "
                              "A library links only the layers below it.")
        endif()
        if(NOT dep IN_LIST libs OR dep IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${dep})
        get_target_property(next ${dep} LINK_LIBRARIES)
        if(next)
          list(APPEND queue ${next})
        endif()
      endwhile()
    endforeach()
  endforeach()
endfunction()
