#include "server/file_hook.h"

namespace server {

void on_file_accepted(Db& db, const AcceptedFile& file) {
  (void)db;
  (void)file;
}

}  // namespace server
