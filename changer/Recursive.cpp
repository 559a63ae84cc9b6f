#include "changer/Recursive.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "shared/RuntimeError.h"
#include "shared/Text.h"

namespace pt {

bool IsPictureName(std::string_view name) {
    // The last four characters as one word, letters upper-cased, against the ten
    // extensions as words: asked of every file of the tree.
    auto word = [](std::string_view four) {
        std::uint32_t w = 0;
        for (const char c : four) {
            const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            w = w << 8 | static_cast<unsigned char>(upper);
        }
        return w;
    };
    static constexpr std::array<std::string_view, 10> kExtensions = {
        ".GIF", ".JPG", ".PNG", ".PCD", ".ICO", ".PCX", ".TIF", ".PNM", ".TGA", ".BMP"};
    const std::string_view last = LastChars(name, 4);
    if (last.size() != 4) return false;
    const std::uint32_t ext = word(last);
    for (std::string_view e : kExtensions) {
        if (ext == word(e)) return true;
    }
    return false;
}

namespace {

// True for a sub-folder that the scan enters: not hidden, not system, not a dot name.
bool IsEnteredFolder(std::string_view name, std::int32_t attributes) {
    return !(attributes & (kAttrHidden | kAttrSystem)) && name != "." && name != "..";
}

}  // namespace

void Recursive::ResetFileList() {
    fileList_.Clear();
    cursor_ = 0;
    entered_.clear();
}

void Recursive::AddListedFile(std::string_view path) {
    fileList_.Add(path);
}

std::string Recursive::NextListedFile() {
    ++cursor_;
    if (cursor_ > Count()) return {};
    return fileList_.Path(static_cast<std::size_t>(cursor_ - 1));
}

std::string Recursive::ScanFolder(const std::string& folder) {
    if (folder.empty()) return NextListedFile();
    if (threads_.threads == 0) {
        threads_.threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    }
    const std::int64_t n = threads_.threads > 1 && listing_.Files().ListsConcurrently()
                               ? ScanShared(folder)
                               : ScanAlone(folder);
    return n == -2 ? "-2" : n < 0 ? "-1" : std::to_string(n);
}

std::int64_t Recursive::ScanAlone(const std::string& folder) {
    // One listing of the folder tells both its files (hidden and system ones included)
    // and its sub-folders (hidden and system ones left out): the same answers as a pass
    // for the files and a second one for the folders, with the folder read once. The
    // pictures' names go from the directory reads straight into the list.
    struct FolderScan final : ListingVisitor {
        FolderScan(Recursive& scanner, const std::string& folder)
            : scanner(scanner), folder(folder) {}
        bool Enter(const FolderId& id) override {
            // A folder reached a second time (through a link back up the tree, or a second
            // link to it) is not scanned again.
            again = id.known && !scanner.entered_.insert(id).second;
            return !again;
        }
        void Take(std::string_view name, std::int32_t attributes) override {
            taking = true;
            if (!(attributes & kAttrDirectory)) {
                if (IsPictureName(name)) scanner.fileList_.Add(folder, name);
            } else if (IsEnteredFolder(name, attributes)) {
                // Entered only after this listing has ended: the listing is shared.
                subFolders.emplace_back(name);
            }
            taking = false;
        }
        Recursive& scanner;
        const std::string& folder;
        std::vector<std::string> subFolders;
        bool again = false;
        bool taking = false;  // an error now is the scan's own, not the listing's
    } scan(*this, folder);

    try {
        try {
            listing_.Each(JoinPath(folder, "*.*"), kListHidden | kListSystem | kListDirectories,
                          scan);
        } catch (...) {
            if (scan.taking) throw;
            ErrorInFlight();
            return -2;
        }
        if (scan.again) return Count();
        const std::vector<std::string>& subFolders = scan.subFolders;

        for (const std::string& sub : subFolders) {
            if (ScanAlone(JoinPath(folder, sub)) < 0) {
                messages_.Show("Error(-1): ", kChangerTitle);
                return -1;
            }
        }
        return Count();
    } catch (...) {
        const RuntimeError e = ErrorInFlight();
        messages_.Show("Error(-1): " + e.description(), kChangerTitle);
        return -1;
    }
}

// A scan of one tree on several threads. Each folder is a node that one thread lists (the
// first to claim it) into the node's own names and sub-folders; the calling thread goes
// through the nodes in the order of a scan on one thread and adds each node's pictures to
// the list, claiming and listing itself a node that no thread has taken yet, or waiting for
// the one that has. The others take the newest nodes first, which keeps them just ahead of
// it, depth first. The threads skip a folder that one of them has reached already (the
// calling thread decides in its own order which of the two places scans it), so that a
// link back up the tree ends.
class Recursive::Sweep {
public:
    explicit Sweep(Recursive& scanner) : scanner_(scanner) {}
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;
    ~Sweep() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    std::int64_t Scan(const std::string& folder) {
        Node& root = NewNode(folder);
        if (scanner_.threads_.foldersAlone == 0) Start();
        return Merge(root);
    }

private:
    enum State : int { kWaiting, kTaken, kListed };
    struct Node {
        explicit Node(std::string path) : path(std::move(path)) {}
        std::string path;
        std::atomic<int> state{kWaiting};
        // What the listing found, in its order: the pictures' names one after another,
        // where each ends, and the sub-folders to enter.
        std::string names;
        std::vector<std::uint32_t> ends;
        std::vector<Node*> subFolders;
        FolderId id;
        bool entered = false;  // the listing reached the folder
        bool skipped = false;  // another node had claimed its identity: not listed
        bool taking = false;   // the error came from taking an entry, not from the listing
        std::exception_ptr error;
    };

    Node& NewNode(std::string path) {
        const std::lock_guard lock(mutex_);
        return nodes_.emplace_back(std::move(path));
    }

    // Lists the folder into its node, and offers its sub-folders to the threads.
    void List(Node& node, DirListing& listing) {
        struct Listed final : ListingVisitor {
            Listed(Sweep& sweep, Node& node) : sweep(sweep), node(node) {}
            bool Enter(const FolderId& id) override {
                node.entered = true;
                node.id = id;
                if (id.known) {
                    const std::lock_guard lock(sweep.mutex_);
                    node.skipped = !sweep.claimed_.insert(id).second;
                }
                return !node.skipped;
            }
            void Take(std::string_view name, std::int32_t attributes) override {
                node.taking = true;
                if (!(attributes & kAttrDirectory)) {
                    if (IsPictureName(name)) {
                        node.names.append(name);
                        node.ends.push_back(static_cast<std::uint32_t>(node.names.size()));
                    }
                } else if (IsEnteredFolder(name, attributes)) {
                    subFolders.emplace_back(name);
                }
                node.taking = false;
            }
            Sweep& sweep;
            Node& node;
            std::vector<std::string> subFolders;
        } listed(*this, node);
        try {
            listing.Each(JoinPath(node.path, "*.*"), kListHidden | kListSystem | kListDirectories,
                         listed);
            if (!listed.subFolders.empty()) {
                node.taking = true;  // what goes wrong from here on is the scan's own
                node.subFolders.reserve(listed.subFolders.size());
                for (const std::string& sub : listed.subFolders) {
                    node.subFolders.push_back(&NewNode(JoinPath(node.path, sub)));
                }
                {
                    const std::lock_guard lock(mutex_);
                    offered_.insert(offered_.end(), node.subFolders.rbegin(),
                                    node.subFolders.rend());
                }
                work_.notify_all();
                node.taking = false;
            }
        } catch (...) {
            node.error = std::current_exception();
        }
        bool awaited = false;
        {
            const std::lock_guard lock(listedMutex_);
            node.state.store(kListed, std::memory_order_release);
            awaited = awaited_ == &node;
        }
        if (awaited) listed_.notify_one();
    }

    // The node listed, by this thread where no other has taken it.
    void Await(Node& node) {
        int state = kWaiting;
        if (node.state.compare_exchange_strong(state, kTaken, std::memory_order_acquire)) {
            List(node, scanner_.listing_);
            if (++listedHere_ == scanner_.threads_.foldersAlone) Start();
            return;
        }
        // A mutex and a condition rather than the atomic's own wait, which loses a wake-up
        // in some C++ libraries.
        std::unique_lock lock(listedMutex_);
        awaited_ = &node;
        listed_.wait(lock,
                     [&node] { return node.state.load(std::memory_order_acquire) == kListed; });
        awaited_ = nullptr;
    }

    // The other threads; where the system starts fewer, those it starts.
    void Start() {
        try {
            for (unsigned i = 1; i < scanner_.threads_.threads; ++i) {
                threads_.emplace_back([this] { Work(); });
            }
        } catch (...) {
        }
    }

    void Work() {
        DirListing listing(scanner_.listing_.Files());
        for (;;) {
            Node* node = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stop_ || !offered_.empty(); });
                if (stop_) return;
                node = offered_.back();
                offered_.pop_back();
            }
            int state = kWaiting;
            if (node->state.compare_exchange_strong(state, kTaken, std::memory_order_acquire)) {
                List(*node, listing);
            }
        }
    }

    // The node's folder and those below it added to the list, as ScanAlone adds them:
    // the count, -1 after an error that a message box has reported, or -2 when the
    // folder's listing failed.
    std::int64_t Merge(Node& node) {
        Recursive& s = scanner_;
        Await(node);
        try {
            if (node.entered && node.id.known) {
                if (node.skipped) {
                    // Claimed first by a node that comes later in this order (or in a part
                    // that is skipped): scanned here, in this order.
                    if (s.entered_.contains(node.id)) return s.Count();
                    return s.ScanAlone(node.path);
                }
                if (!s.entered_.insert(node.id).second) return s.Count();
            }
            s.fileList_.AddNames(node.path, node.names, node.ends.data(), node.ends.size());
            std::string().swap(node.names);
            std::vector<std::uint32_t>().swap(node.ends);
            if (node.error) {
                if (node.taking) std::rethrow_exception(node.error);
                try {
                    std::rethrow_exception(node.error);
                } catch (...) {
                    ErrorInFlight();
                }
                return -2;
            }
            for (Node* sub : node.subFolders) {
                if (Merge(*sub) < 0) {
                    s.messages_.Show("Error(-1): ", kChangerTitle);
                    return -1;
                }
            }
            return s.Count();
        } catch (...) {
            const RuntimeError e = ErrorInFlight();
            s.messages_.Show("Error(-1): " + e.description(), kChangerTitle);
            return -1;
        }
    }

    Recursive& scanner_;
    std::mutex mutex_;  // guards what follows, up to the threads
    std::condition_variable work_;
    std::deque<Node> nodes_;
    std::vector<Node*> offered_;  // the newest last
    std::unordered_set<FolderId, FolderIdHash> claimed_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
    std::size_t listedHere_ = 0;
    std::mutex listedMutex_;  // guards awaited_ and the step of a node to listed
    std::condition_variable listed_;
    const Node* awaited_ = nullptr;  // the node the calling thread waits for
};

std::int64_t Recursive::ScanShared(const std::string& folder) {
    Sweep sweep(*this);
    return sweep.Scan(folder);
}

}  // namespace pt
