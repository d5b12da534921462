# The rules of tools/layers checked against what the compiler and the linker see; run by
# tools/check_layers.sh. Input: the rule file, then records of one tab-separated line each:
#   O object source          an object file and the source it was compiled from
#   I object file            a file the compiler read for that object (from its dependency output)
#   S object type symbol     a symbol of the object, as nm gives it (type U: used, not defined)
#   M symbol demangled       the readable name of a symbol
# With mode=objects it prints the objects whose symbols are wanted, and stops there.
# Otherwise it prints each fault on a line of its own and a summary; exit status 1 on a fault.

function fail(message) {
    print "check_layers: " FILENAME ":" FNR ": " message > "/dev/stderr"
    broken = 1
    exit 2
}

# A rule's head ends at the first colon followed by a blank or the end of the line (a
# namespace's own colons are followed by its name).
function head_end(line) {
    return match(line, /:([ \t]|$)/)
}

function words_after_colon(line, list,    rest) {
    rest = substr(line, head_end(line) + 1)
    return split(rest, list, " ")
}

# The rule path a file belongs to (its longest match), or "" for none.
function path_of(file,    best, p, candidate) {
    if (file in cached_path)
        return cached_path[file]
    best = ""
    candidate = file
    while (candidate != "") {
        if (candidate in path_layer) { best = candidate; break }
        if (index(candidate, "/") == 0) break
        sub(/\/[^\/]*$/, "", candidate)
    }
    cached_path[file] = best
    return best
}

# The namespace the definitions of a file belong in, or "" for none named.
function namespace_of(file,    candidate) {
    candidate = file
    while (candidate != "") {
        if (candidate in path_namespace) return path_namespace[candidate]
        if (index(candidate, "/") == 0) return ""
        sub(/\/[^\/]*$/, "", candidate)
    }
    return ""
}

function outside(file,    candidate) {
    candidate = file
    while (candidate != "") {
        if (candidate in outside_path) return 1
        if (index(candidate, "/") == 0) return 0
        sub(/\/[^\/]*$/, "", candidate)
    }
    return 0
}

function fault(text) {
    if (mode == "objects" || (text in reported)) return
    reported[text] = 1
    faults++
    print text
}

# An arrow between two paths of one layer, remembered with the first pair of files that shows it.
function arrow(from, to, example) {
    if (from == to) return
    if (!((from, to) in arrows)) {
        arrows[from, to] = example
        arrow_list[++arrow_count] = from SUBSEP to
    }
}

# A dependency of `file` (in rule path `from`) on `target` (in rule path `to`); `what` says
# how it was seen, `shown` names it in a fault.
function depend(what, file, from, to, shown,    lf, lt) {
    if (to == "" || from == to) return
    if (to in interface_path) return
    lf = path_layer[from]; lt = path_layer[to]
    if (layer_kind[lf] == "program" && layer_kind[lt] == "stand-in") {
        if (what == "include")
            fault("internal include: " file " -> " shown)
        return
    }
    if (layer_rank[lt] > layer_rank[lf])
        fault("upward " what ": " file " -> " shown)
    else if (lt == lf)
        arrow(from, to, file " -> " shown)
}

BEGIN {
    FS = "\t"
    faults = 0
}

# The rule file.
FILENAME == rules {
    line = $0
    sub(/#.*/, "", line)
    if (line ~ /^[ \t]*$/) next
    if (head_end(line) == 0) fail("a rule needs a colon: " $0)
    head = substr(line, 1, head_end(line) - 1)
    gsub(/^[ \t]+|[ \t]+$/, "", head)
    n = words_after_colon(line, list)
    if (head ~ /^(stand-in|program|entry) [^ ]+$/) {
        split(head, h, " ")
        if (h[2] in layer_rank) fail("layer named twice: " h[2])
        layer_rank[h[2]] = ++layers
        layer_kind[h[2]] = h[1]
        for (i = 1; i <= n; i++) {
            if (list[i] in path_layer) fail("path in two layers: " list[i])
            path_layer[list[i]] = h[2]
        }
    } else if (head == "interface") {
        for (i = 1; i <= n; i++) { path_layer[list[i]] = "(interface)"; interface_path[list[i]] = 1 }
    } else if (head ~ /^namespace tolvar(::[a-z_]+)+$/) {
        split(head, h, " ")
        for (i = 1; i <= n; i++) path_namespace[list[i]] = h[2]
    } else if (head == "circles allowed") {
        for (i = 1; i <= n; i++) circles_allowed[list[i]] = 1
    } else if (head == "outside") {
        for (i = 1; i <= n; i++) outside_path[list[i]] = 1
    } else if (head == "build") {
        # read by the shell script
    } else {
        fail("unknown rule: " head)
    }
    next
}

$1 == "O" {
    source = $3
    if (outside(source)) next
    from = path_of(source)
    if (from == "" || (from in interface_path)) {
        fault("in no layer: " source)
        next
    }
    object_source[$2] = source
    objects++
    if (mode == "objects") print $2
    next
}

mode == "objects" { next }

$1 == "I" {
    if (!($2 in object_source)) next
    file = $3
    source = object_source[$2]
    if (file == source || outside(file)) next
    to = path_of(file)
    if (to == "") {
        fault("in no layer: " file " (read for " source ")")
        next
    }
    read_files[file] = 1
    depend("include", source, path_of(source), to, file)
    next
}

$1 == "S" {
    if (!($2 in object_source)) next
    if ($3 == "U") {
        used[$2, $4] = 1
        used_list[++used_count] = $2 SUBSEP $4
    } else if ($3 ~ /^[TDRBCWVu]$/) {
        # The lowest layer that defines a symbol is the one a use depends on.
        p = path_of(object_source[$2])
        if (!($4 in defined_path) || layer_rank[path_layer[p]] < layer_rank[path_layer[defined_path[$4]]])
            defined_path[$4] = p
        defined_in[$4, p] = 1
        if ($3 ~ /^[TDRB]$/) strong[++strong_count] = $2 SUBSEP $4
    }
    next
}

$1 == "M" {
    readable[$2] = $3
    next
}

END {
    if (broken) exit 2
    if (mode == "objects") exit 0

    for (i = 1; i <= used_count; i++) {
        split(used_list[i], u, SUBSEP)
        symbol = u[2]
        if (!(symbol in defined_path)) continue   # the C++ run time, the C library, SDL, ...
        source = object_source[u[1]]
        from = path_of(source)
        if ((symbol, from) in defined_in) continue
        to = defined_path[symbol]
        name = (symbol in readable) ? readable[symbol] : symbol
        if (layer_kind[path_layer[from]] == "program" && layer_kind[path_layer[to]] == "stand-in") {
            if (name ~ /^((vtable|typeinfo|typeinfo name|guard variable|VTT) for )?tolvar::/)
                fault("internal call: " source " -> " name " (defined in " to ")")
            continue
        }
        depend("call", source, from, to, name " (defined in " to ")")
    }

    # Each layer's own definitions in its own namespace (weak ones are inline code of any
    # namespace, emitted wherever it is used).
    for (i = 1; i <= strong_count; i++) {
        split(strong[i], d, SUBSEP)
        source = object_source[d[1]]
        own_namespace = namespace_of(source)
        name = (d[2] in readable) ? readable[d[2]] : d[2]
        if (own_namespace == "" || name !~ /^tolvar::/) continue
        if (index(name, own_namespace "::") != 1)
            fault("wrong namespace: " source " defines " name " (" own_namespace " is its own)")
    }

    # Circles between the paths of one layer: an arrow from a to b where b also reaches a.
    for (i = 1; i <= arrow_count; i++) {
        split(arrow_list[i], a, SUBSEP)
        reach[a[1], a[2]] = 1
        node[a[1]] = 1; node[a[2]] = 1
    }
    for (k in node) for (x in node) if ((x, k) in reach) for (y in node) if ((k, y) in reach) reach[x, y] = 1
    for (i = 1; i <= arrow_count; i++) {
        split(arrow_list[i], a, SUBSEP)
        layer = path_layer[a[1]]
        if (!((a[2], a[1]) in reach)) continue
        if ((layer in circles_allowed) && !strict) { circle_arrows_allowed++; continue }
        fault("circle in layer " layer ": " a[1] " -> " a[2] " (" arrows[a[1], a[2]] ")")
    }

    files = 0
    for (f in read_files) files++
    summary = objects " objects and the " files " files they read checked, " faults " faults"
    if (circle_arrows_allowed) summary = summary " (" circle_arrows_allowed " arrows in allowed circles)"
    print summary
    exit (faults > 0 ? 1 : 0)
}
