# Run by CPack on its staging tree before it packs it: CPack makes the package's folders
# under the umask of whoever builds; the package's are rwxr-xr-x whatever that umask was.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(f IN LISTS folders)
  if(IS_DIRECTORY "${f}" AND NOT IS_SYMLINK "${f}")
    file(CHMOD "${f}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
