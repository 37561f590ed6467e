# Run as a build step (cmake -DROOT=<source dir> -DSTAMP=<file> -P ...): fails when a source of
# src/ or sdk/ includes a path that climbs out of its folder ("../"). Such an include would reach
# a header around the include roots, so the layer rules would no longer be the build's.
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/sdk/*.h ${ROOT}/sdk/*.cpp)
set(offenders)
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  if(lines)
    file(RELATIVE_PATH name ${ROOT} ${source})
    list(APPEND offenders "  ${name}: ${lines}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" report)
  message(FATAL_ERROR "Includes that climb out of their folder; name the folder instead "
                      "(\"ui/X.h\") and declare the use in src/CMakeLists.txt:\n${report}")
endif()
file(TOUCH ${STAMP})
