# Shared build helpers.
include(GoogleTest)

# tavolen_library(NAME SOURCES... [LIBS ...]) : a static library of one subsystem or platform part.
function(tavolen_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# tavolen_test(NAME [GUI] SOURCES... LIBS ...) : one GoogleTest binary; each test case becomes a CTest
# test, run under Qt's offscreen platform. GUI tests take their main from tav_testing_main (it creates
# the application object the window classes need); the others use GoogleTest's own main.
function(tavolen_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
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
               TIMEOUT 300)
endfunction()

# The three programs are thin mains over the libraries; each is built once its main exists.
function(tavolen_add_programs)
  set(all_libs)
  foreach(lib tav_core tav_database tav_instrument tav_fittest tav_grid tav_reports tav_dbutils
              tav_testing tav_io tav_data tav_gdi tav_ui tav_base)
    if(TARGET ${lib})
      list(APPEND all_libs ${lib})
    endif()
  endforeach()
  if(EXISTS ${CMAKE_SOURCE_DIR}/core/Tavolen3Main.cpp)
    add_executable(Tavolen3 ${CMAKE_SOURCE_DIR}/core/Tavolen3Main.cpp)
    # The subsystems call each other in both directions; link the group as one.
    target_link_libraries(Tavolen3 PRIVATE -Wl,--start-group ${all_libs} -Wl,--end-group)
  endif()
endfunction()
