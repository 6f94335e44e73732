# A module is one folder of sources built as one static library. Sources are
# globbed, so adding a file to a folder needs no edit here.
function(rv_module name dir)
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/main/")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX ".*\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    target_compile_options(${name} PRIVATE ${RV_WARNINGS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools
                               ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools
                               ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

function(rv_program name main)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
  target_compile_options(${name} PRIVATE ${RV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
