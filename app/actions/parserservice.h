// The parsers as the action engine and the menus reach them: picking one
// from a list and running one. The parsers' own library registers the
// service; without it no parser is offered and none runs.
#pragma once

#include <cstdint>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"

class ParserService {
public:
    virtual ~ParserService() = default;
    // Lets the user pick a parser of sourceType (-1: every type) from a list
    // headed by title; currentId marks the one selected first (-1: none).
    // Returns the chosen parser's id, -11 for "create new", 0 or below when
    // none was chosen.
    virtual int32_t psChoose(int32_t sourceType, int32_t currentId, const std::string& title) = 0;
    // Runs the parser whose definition (its ParserList text) is given on
    // record, with vars as the variables of its actions.
    virtual void psRun(VarFrame& vars, RecordRec& record, const std::string& parserDef) = 0;
    // Appends a parser for form formId whose definition is text (empty: the
    // defaults) under a new id, which it returns; -1 when the list is full
    // (nothing added). Without the parsers library nothing is added.
    virtual int32_t psAdd(int32_t formId, const std::string& text) {
        static_cast<void>(formId);
        static_cast<void>(text);
        return -1;
    }
};

// Registers the service (nullptr: none). No ownership is taken.
void setParserService(ParserService* service);
// The registered service, or nullptr.
ParserService* parserService();
