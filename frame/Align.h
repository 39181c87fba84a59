#pragma once

#include <QWidget>

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Classic docking of child controls: a child aligned to an edge keeps its height (top,
// bottom) or width (left, right) and takes the full length of that edge; alClient takes
// what is left. Children are placed in creation order within each kind (top, bottom,
// left, right, client), hidden ones take no room, and unaligned children keep their
// absolute geometry. The parent re-arranges on every resize and show/hide of a child.
void SetAlign(QWidget* child, TAlign align);
TAlign GetAlign(const QWidget* child);
// Re-arranges the aligned children of a parent now.
void Realign(QWidget* parent);
