#pragma once
// A node of the contents tree as readers outside the tree widget take it: its text and its
// node tag (see node_tag.h).
#include <QString>

struct ContentsNode {
    QString text;
    QString tag;
};
