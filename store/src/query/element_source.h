// The query and sort engine reads folders and records through this small
// interface, so that it can run over the open database (its element cache),
// over a client's answers, or over contents held in memory by tests and
// benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace strovane {

class QueryColumns;

class ElementSource {
public:
    virtual ~ElementSource() = default;

    // The unscrambled content of element id, read directly (not through the
    // element cache): used for the folders of a query, whose record lists
    // are copied out at once. On success out views either storage the source
    // owns or scratch; the view stays valid until the next read through this
    // source. Returns false when the element cannot be read.
    virtual bool readFolderContent(int32_t id, std::string& scratch, std::string_view& out) = 0;

    // The unscrambled content of element id read through the element cache
    // (admitted whatever the cache's byte total). Same contract as
    // readFolderContent.
    virtual bool readRecordContent(int32_t id, std::string& scratch, std::string_view& out) = 0;

    // A hint that record id is read soon: a source that can find its
    // content without reading it may start moving the first bytes into the
    // processor's caches. Reads nothing and changes nothing; the default
    // does nothing.
    virtual void prefetchRecord(int32_t id) { (void)id; }

    // The columns the engine may keep between runs over this source, made
    // to match its present contents first (QueryColumns::keepFor with a
    // count every change of the contents moves on), or null: the default
    // keeps none and every run reads the records.
    virtual QueryColumns* columns() { return nullptr; }
};

}  // namespace strovane
