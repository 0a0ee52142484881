#pragma once

namespace jss {

class TDXGCItem;
class TFBItem;

// Every bill of the division with its quota items and their lines, in document order: the
// division's part of a calculation pass over a project that has an evaluator.
//
// A pass is bound by fetching scattered elements from memory rather than by the arithmetic,
// so the division's items are first listed in the order they are calculated; while one item
// evaluates, the attributes and texts of the next ones are fetched ahead.
void calculateDivision(TFBItem *division, TDXGCItem *project);

} // namespace jss
