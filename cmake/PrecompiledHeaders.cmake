# Precompiled third-party headers. nlohmann/json, GoogleTest and Boost.Asio/Beast are much of what
# a source file of ours costs to compile, and nearly every file includes one of them: each target
# with a few sources compiles them once, into its own precompiled header (with its own flags, so
# a sanitizer or fuzz build gets a matching one), and every source of it starts from that.
# Only outside headers go in: our own headers would be read by targets the include roots keep
# from them (cmake/IncludeRoots.cmake).
#
# Only with clang (the ThreadSanitizer and fuzz builds): its precompiled headers are read lazily
# and save a third of a Boost or JSON source's time, while GCC's (over 100 MB each, read whole)
# cost about what they save, measured on the test programs in both the normal and the
# AddressSanitizer build.
#
# kelo_precompile_headers() is called once, at the end of the top-level CMakeLists.txt, when
# every target is known; new targets need no edit. -DKELO_PCH=OFF builds without.
option(KELO_PCH "Precompile the heavy third-party headers (nlohmann/json, GoogleTest, Boost.Asio/Beast) with clang" ON)
# A target with fewer sources compiles its precompiled header for less than it saves.
set(KELO_PCH_MIN_SOURCES 3)

set(KELO_PCH_JSON <nlohmann/json.hpp>)
set(KELO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(KELO_PCH_NET <boost/asio/io_context.hpp> <boost/asio/ip/tcp.hpp> <boost/asio/steady_timer.hpp>
                 <boost/asio/strand.hpp> <boost/beast/core.hpp> <boost/beast/http.hpp> <boost/beast/websocket.hpp>)

# ccache caches a source built with a precompiled header only when told that the header's
# macros and time stamps may be trusted; otherwise it compiles every such source again.
if(KELO_PCH AND NOT EMSCRIPTEN AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Every target defined in <dir> and the folders below it, into <out>.
function(kelo_all_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kelo_all_targets(below ${subdir})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether <target> sees <wanted>'s headers: links it, or a target that passes it on.
function(kelo_links_usage out target wanted)
  set(seen ${target})
  set(queue ${target})
  set(found FALSE)
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND current STREQUAL target)
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${interface})
      # $<LINK_ONLY:x> links without the headers (src/CMakeLists.txt, kelo_link_only).
      if(NOT link OR link MATCHES "^\\$<LINK_ONLY:" OR link IN_LIST seen)
        continue()
      endif()
      if(link STREQUAL wanted)
        set(found TRUE)
        break()
      endif()
      list(APPEND seen ${link})
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kelo_precompile_headers)
  if(NOT KELO_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  kelo_all_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    set(paths)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      list(APPEND paths ${source})
    endforeach()
    set(sources ${paths})
    list(LENGTH sources count)
    if(count LESS KELO_PCH_MIN_SOURCES)
      continue()
    endif()
    set(headers)
    kelo_links_usage(uses_json ${target} nlohmann_json::nlohmann_json)
    if(uses_json)
      list(APPEND headers ${KELO_PCH_JSON})
    endif()
    kelo_links_usage(uses_gtest ${target} GTest::gtest)
    if(uses_gtest)
      list(APPEND headers ${KELO_PCH_TEST})
    endif()
    # Boost is headers in the system's include folder, which every target sees: only targets
    # with a source that includes Asio or Beast (itself or through a header beside it) get it.
    set(uses_net FALSE)
    foreach(source ${sources})
      get_filename_component(folder ${source} DIRECTORY)
      file(GLOB neighbours ${folder}/*.h)
      foreach(file ${source} ${neighbours})
        file(STRINGS ${file} boost_includes REGEX "^#include <boost/(asio|beast)")
        if(boost_includes)
          set(uses_net TRUE)
          break()
        endif()
      endforeach()
      if(uses_net)
        break()
      endif()
    endforeach()
    if(uses_net)
      list(APPEND headers ${KELO_PCH_NET})
    endif()
    if(headers)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
