// The path conversions over any path and any page or project folder.
// Input: path \0 page or project path.
#include "text/path_functions.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString path = in.text(0);
    const QString base = in.text(1);

    MakeRelPathRel(path, base);
    MakeFullPathRel(path, base);
    MakeFullPath(path, base);
    GetRelativePath(path, base);
    QString p, suffix;
    if (SplitFileAddress(path, &p, &suffix)) FUZZ_CHECK(path.endsWith(suffix));

    // A full path made relative to a page and back names the same file. Names with ":" or a
    // leading "~" read as addresses or the home folder once relative, and "?" or "#" start a
    // query or fragment, so they are left out.
    if (!path.contains(u':') && !path.contains(u'~') && path.startsWith(u'/') && base.startsWith(u'/') &&
        !path.contains(u"/.") && !base.contains(u"/.") && !path.contains(u"//") && !base.contains(u"//") &&
        !path.contains(u'\\') && !path.contains(u'?') && !path.contains(u'#') && !base.contains(u'?') &&
        !base.contains(u'#') && !path.endsWith(u'/'))
        FUZZ_CHECK(MakeFullPathRel(MakeRelPathRel(path, base), base) == path);
    return 0;
}
