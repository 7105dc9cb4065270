#pragma once
// What every fuzz target shares: the input split into parts, and a check that stops the run.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The input as parts separated by NUL bytes ("page\0caret\0path"); a missing part is empty. A
// target that takes one text reads the whole input as part 0 when it holds no NUL.
class Parts {
  public:
    Parts(const uint8_t* data, size_t size);

    QByteArray bytes(int i) const { return i < m_parts.size() ? m_parts[i] : QByteArray(); }
    QString text(int i) const { return QString::fromUtf8(bytes(i)); }
    // A number in [lo, hi]: the part read as a decimal, else derived from its bytes, so that
    // every input picks some number.
    int number(int i, int lo, int hi) const;

  private:
    QList<QByteArray> m_parts;
};

// A broken property: prints what and where, then aborts so the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const char* file, int line);

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) fuzz::Fail(#cond, __FILE__, __LINE__);                                                  \
    } while (0)
