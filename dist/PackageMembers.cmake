# Run by CPack on the .deb it made: CPack gives the three members of the ar archive
# (debian-binary, control.tar.gz, data.tar.gz) the modes of its temporary files, that is of
# the builder's umask; dpkg-deb writes 100644 whatever the umask, and so does this.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND perl -e [[
    open(my $f, '+<', $ARGV[0]) or die "$ARGV[0]: $!\n";
    binmode $f;
    my $end = -s $f;
    for (my $at = 8; $at + 60 <= $end;) {
      seek($f, $at + 48, 0); read($f, my $size, 10);
      seek($f, $at + 40, 0); print $f '100644  ';
      $at += 60 + $size + ($size % 2);
    }
    close($f) or die "$ARGV[0]: $!\n";
  ]] "${deb}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
