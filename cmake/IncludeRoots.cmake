# Include roots: how the build keeps each library to the headers it may use.
#
# Headers are included by folder ("ui/LevelMenuScene.h", "sdk/backend/Connection.h"). Instead of
# one include path that shows every folder to everyone, each library gets a root of its own in
# the build tree that holds nothing but links named after what it exposes. A library's consumers
# see its root through the usual usage requirements: PUBLIC when the library's headers include
# the dependency's headers, PRIVATE when only its sources do. An include of a folder that was
# not declared is a compile error ("No such file or directory"), not a review comment.
#
# WARNING: a root holds links, not copies, so an edited header is seen at once; a new folder or
# a new exposed file needs a configure run, which the CONFIGURE_DEPENDS globs trigger.
set(KELO_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# Links <root>/<name> to <path>, a folder or a file.
function(kelo_include_link root name path)
  set(link ${KELO_INCLUDE_ROOTS}/${root}/${name})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${path} ${link} SYMBOLIC)
endfunction()

# kelo_expose(<target> <scope> <prefix> <folder>): "<prefix>/<file>" includes of <target> (and,
# for PUBLIC or INTERFACE, of its consumers) resolve into <folder>.
function(kelo_expose target scope prefix folder)
  kelo_include_link(${target} ${prefix} ${folder})
  target_include_directories(${target} ${scope} ${KELO_INCLUDE_ROOTS}/${target})
endfunction()

# kelo_expose_files(<target> <scope> <root> <prefix> <file>...): only the listed files of a
# folder, as "<prefix>/<name>", through a root of its own named <root>. For the narrow headers a
# library may take from a folder it may not otherwise use, and for a library that is a few
# files of a folder.
function(kelo_expose_files target scope root prefix)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    kelo_include_link(${root} ${prefix}/${name} ${file})
  endforeach()
  target_include_directories(${target} ${scope} ${KELO_INCLUDE_ROOTS}/${root})
endfunction()
