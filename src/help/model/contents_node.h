#pragma once
// A node of the contents tree as a value: its text, its node tag (see node_tag.h) and its
// pictures (1 the open book, 2 the closed book, 3 a page).
#include "help/model/node_tag.h"

#include <QString>

struct ContentsNode {
    QString text{};
    NodeTag tag{};
    int image = 0;
    int selectedImage = 0;
    bool operator==(const ContentsNode&) const = default;
};
