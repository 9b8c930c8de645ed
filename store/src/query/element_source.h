// The query and sort engine reads folders and records through this small
// interface, so that it can run over the open database (its element cache),
// over a client's answers, or over contents held in memory by tests and
// benchmarks.
#pragma once

#include <cstddef>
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

    // A pass is about to read `records` records through readRecordContent,
    // each once (a query's pass over a folder, a sort): a source that keeps
    // copies of what it reads may decide here, or at the pass's first read,
    // whether keeping them is worth it. The default does nothing.
    virtual void passBegins(size_t records) { (void)records; }

    // The engine took the record it read last through readRecordContent
    // (content is what that read gave): a query's results are what the
    // program reads next, so a source that did not keep the read may keep
    // this one. The default does nothing.
    virtual void recordTaken(int32_t id, std::string_view content) {
        (void)id;
        (void)content;
    }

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
