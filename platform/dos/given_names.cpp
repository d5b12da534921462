// The record of 8.3 names handed out, by host directory.
#include "dos/given_names.h"

#include "dos/name_cache.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

std::unordered_map<std::string, given_names>& records()
{
    static std::unordered_map<std::string, given_names> by_directory;
    return by_directory;
}

} // namespace

const given_names* names_given_in(const std::string& host_dir, const struct stat& dir_stat)
{
    auto& all = records();
    auto it = all.find(host_dir);
    if (it == all.end())
        return nullptr;
    if (it->second.device != dir_stat.st_dev || it->second.inode != dir_stat.st_ino) {
        all.erase(it);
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
    for (const dir_entry& entry : table.entries) {
        if (entry.host.empty() || (!entry.aliased && is_lower_case(entry.shown)))
            continue;
        fresh.by_host.emplace(entry.host, entry.shown);
        fresh.by_short.emplace(fold(entry.shown), entry.host);
    }
    auto& all = records();
    if (fresh.by_host.empty())
        all.erase(host_dir);
    else
        all[host_dir] = std::move(fresh);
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
    it->second.by_short.erase(fold(own->second));
    it->second.by_host.erase(own);
    if (it->second.by_host.empty())
        all.erase(it);
}

void clear_given_names() { records().clear(); }

} // namespace tolvar::dos
