// The registered parser service.
#include "parserservice.h"

namespace {
// Keeps one borrowed service pointer, which must be replaced or cleared before the service is
// destroyed.
ParserService* registeredParserService = nullptr;
}  // namespace

void setParserService(ParserService* service) { registeredParserService = service; }
ParserService* parserService() { return registeredParserService; }
