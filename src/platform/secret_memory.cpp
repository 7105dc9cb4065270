#include "platform/secret_memory.h"

#include <sys/prctl.h>

namespace secretmemory {

void KeepOutOfCoreDumps() {
    if (KeptOutOfCoreDumps()) return;
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

bool KeptOutOfCoreDumps() {
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

void Wipe(QString& secret) {
    if (!secret.isDetached()) {
        // Another copy shares these characters and keeps them: this one only lets go.
        secret.clear();
        return;
    }
    secret.fill(QChar(0));
    secret.clear();
}

void Wipe(QByteArray& secret) {
    if (!secret.isDetached()) {
        secret.clear();
        return;
    }
    secret.fill('\0');
    secret.clear();
}

} // namespace secretmemory
