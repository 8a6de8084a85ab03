// libgit2 built with mbedTLS, as Debian's is, parses every certificate of
// the system's trust store when it starts, for its HTTPS transport. This
// program opens no transport, and the parsing was a quarter of a short /git
// run (/git:HEAD..HEAD took 20 ms). This definition, linked into the
// program, is found before mbedTLS's own when libgit2's call to it is bound,
// and loads nothing: libgit2 starts with an empty trust store, which would
// refuse every server if a transport were ever opened.
#include <mbedtls/x509_crt.h>

extern "C" int mbedtls_x509_crt_parse_file(mbedtls_x509_crt* /*chain*/, const char* /*path*/) {
  return 0;
}
