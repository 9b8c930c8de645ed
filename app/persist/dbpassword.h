// What reading the forms element needs of the windows above persistence:
// the masked input box that asks for the database password, the main
// window's no-database state and the rebuild of element dependency lists.
// The program registers the real services at start-up; tests register fakes.
#pragma once

#include <optional>
#include <string>

class DbPasswordService {
public:
    virtual ~DbPasswordService() = default;
    // Asks for the database password with masked input and the given prompt.
    // nullopt when the user cancels. The answer is never logged or shown.
    virtual std::optional<std::string> askPassword(const std::string& prompt) = 0;
    // Puts the main window into its no-database state (after a wrong password
    // closed the database).
    virtual void showNoDatabase() = 0;
    // Rebuilds the element dependency lists of every form.
    virtual void rebuildDependencies() = 0;
};

// Registers the service (nullptr: none). Not owned.
void setDbPasswordService(DbPasswordService* service);
DbPasswordService* dbPasswordService();

// Through the registered service; without one: nullopt, nothing, nothing.
std::optional<std::string> neAskDbPassword(const std::string& prompt);
void neShowNoDatabase();
void neRebuildDependencies();
