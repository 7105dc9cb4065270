/*
 * Splits the raw input at NUL bytes, turns a part into a number within a range, and ends the
 * process on a broken property.
 */
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

Parts::Parts(const uint8_t* data, size_t size) {
    m_parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
}

int Parts::number(int i, int lo, int hi) const {
    const QByteArray b = bytes(i);
    bool ok = false;
    long long v = b.trimmed().toLongLong(&ok);
    if (!ok) {
        // Text that is no decimal or overflows is hashed; an empty part gives 0.
        unsigned h = 0;
        for (const char c : b)
            h = h * 31 + static_cast<unsigned char>(c);
        v = h;
    }
    if (v >= lo && v <= hi) return int(v);
    const long long span = static_cast<long long>(hi) - lo + 1;
    // A C++ remainder keeps the sign, hence the added span: -1 in [0, 7] becomes (-1 + 8) % 8 = 7.
    return int(lo + ((v % span) + span) % span);
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
