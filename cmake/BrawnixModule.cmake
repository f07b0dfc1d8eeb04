# One folder, one library: every .cpp under the module's folder is compiled
# into it, and the project root is the include root ("engine/scene/World.h").
#
# Programs link their modules whole (brawnix_link_whole): a behaviour type
# that only content names registers itself from a static object nothing else
# refers to, and a plain static link would drop it.
function(brawnix_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  foreach(dep ${M_DEPS} ${M_PRIVATE_DEPS})
    if(dep MATCHES "^(engine|game)_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} depends on ${dep}, which is not defined yet: modules are "
                          "defined lowest first and may only depend on modules below them")
    endif()
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY BRAWNIX_MODULES ${name})
  set_property(GLOBAL PROPERTY BRAWNIX_DEPS_${name} ${M_DEPS} ${M_PRIVATE_DEPS})
endfunction()

# The modules among `roots` and every module they depend on, into `out`.
function(brawnix_module_closure out)
  get_property(modules GLOBAL PROPERTY BRAWNIX_MODULES)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(m IN_LIST modules AND NOT m IN_LIST seen)
      list(APPEND seen ${m})
      get_property(deps GLOBAL PROPERTY BRAWNIX_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Links every module in `modules` whole into `target` (a program, or an
# INTERFACE library that passes it on). The archives still follow in the
# ordinary link line, where they add nothing more.
function(brawnix_link_whole target scope)
  set(opts "LINKER:--whole-archive")
  foreach(m ${ARGN})
    get_target_property(kind ${m} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      list(APPEND opts "$<TARGET_FILE:${m}>")
    endif()
  endforeach()
  list(APPEND opts "LINKER:--no-whole-archive")
  target_link_options(${target} ${scope} ${opts})
endfunction()

# One test program per tested module, made of every .cpp in the folder.
function(brawnix_tests name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # TestEnvironment.cpp goes into every program itself (not through a
  # library, whose unreferenced objects the linker would drop).
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} brawnix_testsupport GTest::gtest_main GTest::gmock)
  # Programs on the app (brawnix_all) get every module whole through it.
  brawnix_module_closure(whole ${T_DEPS} engine_scene)
  if(NOT "app_backend" IN_LIST T_DEPS)
    brawnix_link_whole(${name} PRIVATE ${whole})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
endfunction()
