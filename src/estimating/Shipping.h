#pragma once
// Production-control history of a job and its piece-mark scheme.
#include <span>
#include <string>

namespace twk {

// The open job uses the normal piece-mark scheme (major marks are upper-case letters and
// digits); false under the alternate scheme (major marks begin with a letter).
extern bool normal_mark_scheme;

// True when the mark is a major mark under the scheme. Only the unaccented letters A-Z and
// a-z count as letters; an empty mark is never major.
bool IsMajorPieceMark(const std::string &mark, bool normalScheme);

// Searches entries 1..n (entry k is list[k - 1]) for the first one equal to text (case and
// blanks significant). Not found: found is false and index is n + 1, where a caller appends.
// An n beyond the list raises a range error.
void FindStringInList(int n, std::span<const std::string> list, const std::string &text, int &index,
                      bool &found);

} // namespace twk
