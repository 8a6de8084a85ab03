// Runs the program with its standard error on a pseudo-terminal, as a user
// at a terminal runs it (POSIX only: Debian's Python opens the terminal).
#pragma once

#include <string>
#include <vector>

#include "test_util.h"

// Runs quorrel with `args`, standard output going to the file `output` and
// standard error to a terminal `columns` wide (0: as the system makes it).
// The result's `out` is what the terminal showed, as Python writes bytes
// (b'...'), then a space and the program's status.
inline RunResult RunOnTerminal(const std::vector<std::string>& args, const std::string& output,
                               int columns = 0) {
  const std::string script = R"(
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    if int(sys.argv[1]):
        import fcntl, struct, termios
        fcntl.ioctl(2, termios.TIOCSWINSZ, struct.pack('HHHH', 10, int(sys.argv[1]), 0, 0))
    out = os.open(sys.argv[2], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.dup2(out, 1)
    os.execv(sys.argv[3], sys.argv[3:])
seen = b''
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
_, status = os.waitpid(pid, 0)
sys.stdout.write(repr(seen) + ' ' + str(os.waitstatus_to_exitcode(status)))
)";
  std::vector<std::string> all = {"-c", script, std::to_string(columns), output, QUORREL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/python3", all);
}
