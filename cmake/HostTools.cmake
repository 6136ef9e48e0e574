# A cross build (the web one) runs its build tools on the build machine: the corvalen-embed in
# CORVALEN_HOST_TOOLS, or one built from this source tree in a native build folder of its own
# (no SDL, no SQLite, no tests). Included before the folders whose build steps run it.
if(CORVALEN_HOST_TOOLS)
  set(corvalen_embed "${CORVALEN_HOST_TOOLS}/corvalen-embed")
else()
  include(ExternalProject)
  set(corvalen_host "${CMAKE_BINARY_DIR}/host")
  set(corvalen_embed "${corvalen_host}/tools/corvalen-embed")
  ExternalProject_Add(corvalen_host_tools
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${corvalen_host}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCORVALEN_BUILD_SDL=OFF -DCORVALEN_BUILD_TESTS=OFF
      -DCORVALEN_BUILD_BENCH=OFF -DCORVALEN_BUILD_SQLITE=OFF
    BUILD_COMMAND "${CMAKE_COMMAND}" --build "${corvalen_host}" --target corvalen-embed
    BUILD_BYPRODUCTS "${corvalen_embed}"
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endif()
add_executable(corvalen-embed IMPORTED GLOBAL)
set_target_properties(corvalen-embed PROPERTIES IMPORTED_LOCATION "${corvalen_embed}")
