// The record of 8.3 names handed out, by host directory.
#include "dos/given_names.h"

#include <stdexcept>
#include <unordered_map>

#include "dos/name_cache.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

std::unordered_map<std::string, given_names>& records()
{
    static std::unordered_map<std::string, given_names> by_directory;
    return by_directory;
}

uint64_t changes = 0;

} // namespace

const name_map::pair* name_map::find(std::string_view key) const
{
    uint32_t i = index_.find(hash(key), [&](uint32_t j) { return same(pairs_[j].first.view(), key); });
    return i == slot_index::none ? nullptr : &pairs_[i];
}

stored_name name_map::at(std::string_view key) const
{
    const pair* found = find(key);
    if (!found)
        throw std::out_of_range("name_map::at");
    return found->second;
}

bool name_map::emplace(stored_name key, stored_name value)
{
    if (find(key))
        return false;
    auto index = static_cast<uint32_t>(pairs_.size());
    pairs_.push_back(pair { key, value });
    index_.insert(hash(key), index, [this](uint32_t i) { return hash(pairs_[i].first.view()); });
    return true;
}

void name_map::erase(std::string_view key)
{
    const pair* found = find(key);
    if (!found)
        return;
    auto index = static_cast<uint32_t>(found - pairs_.data());
    index_.erase(hash(key), index, [this](uint32_t i) { return hash(pairs_[i].first.view()); });
    pairs_[index] = pair {};
}

void name_map::reserve(size_t count)
{
    pairs_.reserve(count);
    index_.reserve(count, [this](uint32_t i) { return hash(pairs_[i].first.view()); });
}

const given_names* names_given_in(const std::string& host_dir, const struct stat& dir_stat)
{
    auto& all = records();
    auto it = all.find(host_dir);
    if (it == all.end())
        return nullptr;
    if (it->second.device != dir_stat.st_dev || it->second.inode != dir_stat.st_ino) {
        all.erase(it);
        ++changes;
        return nullptr;
    }
    return &it->second;
}

const given_names* names_given_in(const std::string& host_dir)
{
    auto& all = records();
    auto it = all.find(host_dir);
    return it == all.end() ? nullptr : &it->second;
}

void record_given_names(const std::string& host_dir, const struct stat& dir_stat, const dir_table& table)
{
    given_names fresh;
    fresh.device = dir_stat.st_dev;
    fresh.inode = dir_stat.st_ino;
    fresh.names = table.names;
    auto recorded = [](const dir_entry& entry) {
        return !entry.host.empty() && (entry.aliased || !is_lower_case(entry.shown));
    };
    size_t count = 0;
    for (const dir_entry& entry : table.entries)
        count += recorded(entry);
    fresh.by_host.reserve(count);
    fresh.by_short.reserve(count);
    for (const dir_entry& entry : table.entries) {
        if (!recorded(entry))
            continue;
        fresh.by_host.emplace(entry.host, entry.shown);
        fresh.by_short.emplace(entry.shown, entry.host);
    }
    auto& all = records();
    ++changes;
    if (fresh.by_host.empty())
        all.erase(host_dir);
    else
        all[host_dir] = std::move(fresh);
}

bool record_given_name(const std::string& host_dir, const struct stat& dir_stat, const dir_table& table,
                       const dir_entry& entry)
{
    auto& all = records();
    ++changes;
    auto it = all.find(host_dir);
    if (it != all.end() && (it->second.device != dir_stat.st_dev || it->second.inode != dir_stat.st_ino)) {
        all.erase(it);
        it = all.end();
    }
    if (it == all.end()) {
        given_names fresh;
        fresh.device = dir_stat.st_dev;
        fresh.inode = dir_stat.st_ino;
        fresh.names = table.names;
        it = all.emplace(host_dir, std::move(fresh)).first;
    }
    given_names& given = it->second;
    if (given.names != table.names || given.by_host.find(entry.host) || given.by_short.find(entry.shown))
        return false;
    given.by_host.emplace(entry.host, entry.shown);
    given.by_short.emplace(entry.shown, entry.host);
    return true;
}

void forget_given_name(const std::string& host_dir, const std::string& host_name)
{
    auto& all = records();
    auto it = all.find(host_dir);
    if (it == all.end())
        return;
    auto own = it->second.by_host.find(host_name);
    if (own == it->second.by_host.end())
        return;
    ++changes;
    it->second.by_short.erase(fold(own->second));
    it->second.by_host.erase(host_name);
    if (it->second.by_host.empty())
        all.erase(it);
}

void clear_given_names()
{
    records().clear();
    ++changes;
}

uint64_t given_names_generation() { return changes; }

} // namespace tolvar::dos
