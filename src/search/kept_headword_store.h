// Where a headword search gets its list: the dictionary's kept list when
// one matches the file, else one walk of the file, whose list is then kept.
// The kept list lives beside the kept index (index_cache_store.h), one file
// per dictionary, and follows its rules: the file's identity and headword
// coding must match, facts taken within the margin of the file's last
// change are neither kept nor used, a file that fails any check is ignored
// and written again, and KELMO_NO_CACHE or disable_index_cache() turn it off.
//
// Guarantees: the list is the one a walk gives, cache or not; a walk that
// found damaged parts (which it reports) keeps no list, so every run reports
// them alike.
#pragma once

#include <atomic>

#include "search/headword_list.h"

// `file` is the dictionary mapped from the host descriptor `fd`. False when
// cancelled.
bool fill_headword_list(int fd, const SearchedFile& file, HeadwordList& list, const ProblemSink& problems,
                        const std::atomic<bool>* cancel = nullptr);
