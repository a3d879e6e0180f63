# Helpers shared by every folder of the project.
#
# varnok_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [SUBDIRS <folders...>])
#   A static library made of every .cpp/.h/.qrc in the calling folder (not recursive) and in the
#   SUBDIRS named, for a layer that is one library split into folders by concern. DEPS are
#   public, PRIVATE_DEPS stay inside (libmdb, libxlsxwriter: their headers never reach dependents).
#   A folder that has no source yet gives an interface target, so that dependents can already
#   name it.
# varnok_test(<target> [DEPS <targets...>])
#   One GoogleTest executable made of every .cpp in the calling folder, registered with CTest and run
#   with the offscreen Qt platform.
include_guard(GLOBAL)

function(varnok_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SUBDIRS" ${ARGN})
    set(_sources)
    set(_headers)
    set(_qrc)
    foreach(_dir . ${ARG_SUBDIRS})
        file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp)
        file(GLOB _h CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.h)
        file(GLOB _q CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.qrc)
        list(APPEND _sources ${_s})
        list(APPEND _headers ${_h})
        list(APPEND _qrc ${_q})
    endforeach()
    if(_sources)
        add_library(${target} STATIC ${_sources} ${_headers} ${_qrc})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
        if(ARG_PRIVATE_DEPS)
            target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
        endif()
        target_compile_options(${target} PRIVATE -Wall -Wextra)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

function(varnok_test target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT _sources)
        return()
    endif()
    add_executable(${target} ${_sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Qt6::Test)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_compile_definitions(${target} PRIVATE
        VARNOK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VARNOK_BINARY_DIR="${PROJECT_BINARY_DIR}"
        VARNOK_TEST_PROGRAM="${target}")
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 600)
endfunction()
