#pragma once
// Where the desktop sign-in keeps its session (the text of SocialSession.h's file) between starts.
// The token signs the player in, so it goes to the system's secret store where one runs (a
// Secret Service on the session bus: GNOME Keyring, KWallet, KeePassXC, through libsecret, when the
// build found it), and otherwise to a file that only its owner may read (0600), as before.
#include <memory>
#include <optional>
#include <string>

namespace sdk::social {

class SessionStore {
public:
    virtual ~SessionStore() = default;
    // The kept text; nothing when none is kept (or it cannot be read).
    virtual std::optional<std::string> load() = 0;
    virtual bool save(const std::string& text) = 0;
    virtual void erase() = 0;
    // Where it is kept, for the log: "the system's secret store", "social-session.json".
    virtual std::string where() const = 0;
};

// The 0600 file at path.
std::unique_ptr<SessionStore> fileSessionStore(std::string path);

// The system's secret store, its entry named by `key` (the session file's path: one entry per
// data directory); null when this build has no libsecret or no Secret Service runs now.
std::unique_ptr<SessionStore> secretServiceStore(std::string key);

// The secret store where one runs, else the file. A session still in the file from before is moved
// into the secret store and the file removed.
std::unique_ptr<SessionStore> chooseSessionStore(const std::string& path);

}  // namespace sdk::social
