# The demo course's files (demo/course, demo/test) built into a target as resources under
# ":/demo", so `uchebnik-admin demo DIR` works from any folder.
function(uc_add_demo_resources target)
  set(dir ${CMAKE_SOURCE_DIR}/demo)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/course/* ${dir}/test/*)
  qt_add_resources(${target} uc_demo_files PREFIX /demo BASE ${dir} FILES ${files})
endfunction()
