# corvalen_embed_resources(TARGET FUNCTION DIR): a static library whose FUNCTION() returns
# every file under DIR/png, DIR/wave, DIR/bitmap and DIR/icon as a resource table.
# Files are named by id first ("177_bar.png"); the folder gives the resource type.
# A build without libspng gets its pictures decoded here, and no window icon (a page has none);
# the web page's sounds are served beside it, and only stand-ins are embedded, and so are the
# pictures no first frame shows (TARGET-later.bin, fetched by the page after its first frame).
# corvalen_embed_resources(... DECODED ID...): those pictures decoded here in any build.
function(corvalen_embed_resources target function dir)
  cmake_parse_arguments(PARSE_ARGV 3 embed "" "" DECODED)
  set(args)
  set(deps)
  set(folders png=PNG wave=WAVE bitmap=BITMAP)
  set(mode)
  if(CORVALEN_USE_SPNG)
    list(APPEND folders icon=ICON)
    if(embed_DECODED)
      list(JOIN embed_DECODED "," ids)
      set(mode "--decode-pictures=${ids}")
    endif()
  else()
    set(mode --decode-pictures)
  endif()
  set(later)
  if(EMSCRIPTEN)
    list(APPEND mode --sounds-beside)
    # The menus' open panels, the end-of-game notices and the bonus, the explosions, the
    # high score panel's parts and the name entry: what only a press, a move or a game's end
    # shows, each loaded by the game after its first frame.
    set(later_ids 188 191 197 213 214 215 216 217 218 219 220 221 222 223 229 245 252 253 257 258 259 260 287)
    string(REPLACE ";" "," later_ids "${later_ids}")
    set(later "${CMAKE_CURRENT_BINARY_DIR}/${target}-later.bin")
    list(APPEND mode --later "${later}" "${later_ids}")
  endif()
  foreach(pair ${folders})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 folder)
    list(GET pair 1 type)
    file(GLOB files CONFIGURE_DEPENDS "${dir}/${folder}/*")
    list(SORT files)
    foreach(file ${files})
      get_filename_component(name "${file}" NAME)
      if(name MATCHES "^([0-9]+)_")
        list(APPEND args "${type}:${CMAKE_MATCH_1}:${file}")
        list(APPEND deps "${file}")
      endif()
    endforeach()
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  add_custom_command(OUTPUT "${out}" ${later}
    COMMAND corvalen-embed ${mode} "${out}" ${function} ${args}
    DEPENDS $<TARGET_FILE:corvalen-embed> ${deps}
    COMMENT "Embedding resources of ${dir}"
    VERBATIM)
  add_library(${target} STATIC "${out}")
  target_link_libraries(${target} PUBLIC corvalen_platform)
  if(TARGET corvalen_host_tools)
    add_dependencies(${target} corvalen_host_tools)
  endif()
endfunction()
