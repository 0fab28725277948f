# Runs inside the GNU debugger, which the crash handler of a dying program
# starts from its fatal-signal handler (the program waits in the handler
# meanwhile). It attaches to the program, writes the dump file, writes the
# frames' parameters and locals and the program's globals as its part of the
# crash report and lets the program go again, so that the handler can write
# the report and hand its signal on. Whatever stops it is said in one line of
# its part.
#
# The handler passes everything in the environment: MARLUNE_CRASH_PID, _THREAD
# (the crashing thread's id), _SIGNAL (its name), _DUMP (the dump file's full
# path; empty when there can be none, and _NO_DUMP says why), _VARIABLES_FD
# (an open file for its part of the report), _OUTCOME_FD (an open file for
# one line: "dump=" and the dump file's path, or "nodump=" and why there is
# none). Both files are the handler's: neither depends on the report file or
# the current folder.

import os
import re
import struct

import gdb

MAX_FRAMES = 64  # as many as the report's first call stack
MAX_DEPTH = 3  # member nesting levels shown
MAX_MEMBERS = 64  # members shown of one aggregate
MAX_LINES = 256  # lines of one variable
MAX_PIECE = 1023  # bytes of one written line
MAX_HANDLER_FRAMES = 64  # frames searched for the signal's own frame

EXIT_DONE = 0
EXIT_REASON_WRITTEN = 3
WHY = "No variables and no dump file: "

LIBRARY_NAMES = re.compile(r"^(std|__gnu_cxx|__cxxabiv1|__gnu_debug)::|^_|^\(anonymous namespace\)::_")


def raw(text):
    return text.encode("utf-8", "surrogateescape")


class Report:
    """Writes the debugger's part of the report to the handler's file; each
    piece is cut to MAX_PIECE bytes."""

    def __init__(self, fd):
        self.file = os.fdopen(fd, "ab", buffering=0, closefd=False)

    def put(self, text):
        data = raw(text)
        ending = b"\r\n" if data.endswith(b"\r\n") else b""
        body = data[: len(data) - len(ending)]
        if len(body) + len(ending) > MAX_PIECE:
            body = body[: MAX_PIECE - len(ending)]
        self.file.write(body + ending)

    def close(self):
        self.file.close()


def first_line(error):
    return str(error).strip().splitlines()[0] if str(error).strip() else type(error).__name__


# ---- values -----------------------------------------------------------------

SCALAR_CODES = (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_CHAR, gdb.TYPE_CODE_BOOL, gdb.TYPE_CODE_ENUM)
AGGREGATE_CODES = (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION)
REFERENCE_CODES = (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF)


def unsigned(number, size):
    return number & ((1 << (8 * size)) - 1)


def characters_at(address):
    """The text a character pointer points at, when 32 bytes can be read there."""
    try:
        data = bytes(gdb.selected_inferior().read_memory(address, 32))
    except (gdb.MemoryError, gdb.error, ValueError, OverflowError):
        return None
    data = data[:31].split(b"\0", 1)[0]
    return data.decode("utf-8", "surrogateescape")


def value_text(value, kind):
    """' = ...' by the value's base type and size, or '' when it has none."""
    if value.is_optimized_out:
        return ""
    code = kind.code
    if code == gdb.TYPE_CODE_PTR:
        address = unsigned(int(value), kind.sizeof)
        target = kind.target().strip_typedefs()
        if target.code in (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_CHAR) and target.sizeof == 1:
            text = characters_at(address)
            if text is not None:
                return ' = "%s"' % text
        return " = %X" % address
    if code in REFERENCE_CODES:
        return " = %X" % unsigned(int(value.referenced_value().address), kind.sizeof)
    if code == gdb.TYPE_CODE_FLT and kind.sizeof in (4, 8):
        return " = %f" % float(value)
    if code in SCALAR_CODES and kind.sizeof in (1, 2, 4, 8):
        return " = %X" % unsigned(int(value), kind.sizeof)
    return ""


def type_text(kind):
    return " %s" % kind if str(kind) else ""


def member_lines(value, kind, depth, lines):
    """One line per member of an aggregate, indented one tab per level plus one."""
    shown = 0
    for field in kind.fields():
        if not hasattr(field, "bitpos"):  # static members are globals
            continue
        if shown == MAX_MEMBERS or len(lines) >= MAX_LINES:
            lines.append("\t" * (depth + 1) + "...")
            return
        shown += 1
        name = field.name or ""
        try:
            member = value[field]
            described = describe(member, depth)
        except (gdb.error, gdb.MemoryError, RuntimeError) as error:
            described = [" <%s>" % first_line(error)]
        lines.append("\t" * (depth + 1) + "'%s'%s" % (name, described[0]))
        lines.extend(described[1:])


def describe(value, depth):
    """The type and value of one variable or member: the first line's text
    (after the name) and any member lines."""
    kind = value.type
    plain = kind.strip_typedefs()
    head = type_text(kind)
    if plain.code in AGGREGATE_CODES and not value.is_optimized_out:
        lines = [head]
        if depth < MAX_DEPTH:
            member_lines(value, plain, depth + 1, lines)
        return lines
    return [head + value_text(value, plain)]


def put_variable(report, symbol, frame):
    kind = "Parameter " if symbol.is_argument else "Local "
    try:
        value = symbol.value(frame) if frame is not None else symbol.value()
        lines = describe(value, 0)
    except Exception:  # anything the debugger cannot read of it
        report.put("punting on symbol %s\r\n" % symbol.name)
        return
    report.put("\t%s'%s'%s\r\n" % (kind, symbol.name, lines[0]))
    for line in lines[1:]:
        report.put(line + "\r\n")


# ---- frames -----------------------------------------------------------------


def crash_frames():
    """The crashing thread's frames from the faulting one outwards (the
    handler's own frames and the signal's frame left out), and the faulting
    frame's number among all of the thread's frames."""
    newest, level = gdb.newest_frame(), 0
    probe, searched = newest, 0
    while probe is not None and searched < MAX_HANDLER_FRAMES:
        if probe.type() == gdb.SIGTRAMP_FRAME:
            newest, level = probe.older(), searched + 1
            break
        probe, searched = probe.older(), searched + 1
    frame, frames = newest, []
    while frame is not None and len(frames) < MAX_FRAMES:
        frames.append(frame)
        try:
            frame = frame.older()
        except gdb.error:
            break
    return frames, level


def frame_address(frame):
    """The frame's stack pointer (where the faulting instruction or the call
    to the next frame left it), as the report's first call stack shows it."""
    try:
        return unsigned(int(frame.read_register("sp")), 8)
    except (gdb.error, ValueError):
        return 0


def function_text(frame, pc):
    if frame.type() == gdb.INLINE_FRAME:
        function = frame.function()
        return "%s (inlined)" % (function.print_name if function else frame.name())
    try:
        text = gdb.execute("info symbol 0x%x" % pc, to_string=True).strip()
    except gdb.error:
        text = ""
    found = re.match(r"^(.*?)(?: \+ (\d+))? in section \S+", text)
    if found:
        return "%s+%X" % (found.group(1), int(found.group(2) or 0))
    return segment_text(pc)


def put_frame_line(report, frame, pc):
    line = "%016X  %016X  %s" % (pc, frame_address(frame), function_text(frame, pc))
    sal = frame.find_sal()
    if sal is not None and sal.symtab is not None:
        line += "  %s line %u" % (sal.symtab.fullname(), sal.line)
    report.put(line + "\r\n")


def frame_symbols(frame):
    """The frame's parameters, then its locals, innermost scope first; a name
    hidden by an inner one is left out. Whatever their storage, as the
    debugger lists them: constants too (a null pointer the compiler knew)."""
    try:
        block = frame.block()
    except RuntimeError:
        return []
    parameters, locals_, seen = [], [], set()
    while block is not None:
        for symbol in block:
            if symbol.is_function or not (symbol.is_argument or symbol.is_variable or symbol.is_constant):
                continue
            if symbol.name in seen:
                continue
            seen.add(symbol.name)
            (parameters if symbol.is_argument else locals_).append(symbol)
        if block.function is not None:
            break
        block = block.superblock
    return parameters + locals_


def put_call_stack(report, frames):
    report.put("\r\nCall stack:\r\n")
    report.put("Address           Frame             Function            SourceFile\r\n")
    caller = False
    for frame in frames:
        # Past the faulting frame the program counter is a return address:
        # the call before it is what the frame runs, as in the first stack.
        pc = frame.pc() - 1 if caller else frame.pc()
        put_frame_line(report, frame, pc)
        for symbol in frame_symbols(frame):
            put_variable(report, symbol, frame)
        report.put("\r\n")
        if frame.type() != gdb.INLINE_FRAME:
            caller = True


# ---- globals ----------------------------------------------------------------


ELF_SECTION_SYMBOLS = 2
ELF_DATA_OBJECT = 1
ELF_POSITION_INDEPENDENT = 3


def data_symbols(path):
    """The address of every data object in the ELF file's symbol table, and
    whether it is relative to where the file is loaded."""
    with open(path, "rb") as elf:
        data = elf.read()
    if data[:4] != b"\x7fELF" or data[4] != 2:  # 64-bit ELF only
        return [], False
    (kind,) = struct.unpack_from("<H", data, 0x10)
    (section_offset,) = struct.unpack_from("<Q", data, 0x28)
    entry_size, count = struct.unpack_from("<HH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, section_offset + i * entry_size) for i in range(count)]
    found = []
    for section in sections:
        if section[1] != ELF_SECTION_SYMBOLS:
            continue
        offset, size = section[4], section[5]
        for at in range(offset, offset + size, 24):
            _, info, _, index, value, length = struct.unpack_from("<IBBHQQ", data, at)
            if info & 0xF == ELF_DATA_OBJECT and index != 0 and length > 0:
                found.append(value)
    return found, kind == ELF_POSITION_INDEPENDENT


def load_address(path):
    """Where the program file is mapped in the process (position-independent
    programs are placed anew at every start)."""
    real = os.path.realpath(path)
    with open("/proc/%d/maps" % gdb.selected_inferior().pid) as maps:
        for line in maps:
            fields = line.split()
            if len(fields) > 5 and fields[5] in (path, real) and int(fields[2], 16) == 0:
                return int(fields[0].split("-")[0], 16)
    return 0


ELF_LOADABLE = 1


def load_segments(path):
    """(start, size) of each loadable segment of the ELF file, as linked."""
    with open(path, "rb") as elf:
        data = elf.read()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return []
    (header_offset,) = struct.unpack_from("<Q", data, 0x20)
    entry_size, count = struct.unpack_from("<HH", data, 0x36)
    segments = []
    for i in range(count):
        kind, _, _, address, _, file_size, memory_size, _ = struct.unpack_from(
            "<IIQQQQQQ", data, header_offset + i * entry_size
        )
        if kind == ELF_LOADABLE:
            segments.append((address, max(file_size, memory_size)))
    return segments


def segment_text(pc):
    """Where an address without a symbol lies: the loadable segment of its
    module (counted from 1), the offset in it and the module's path."""
    path = gdb.solib_name(pc) or gdb.current_progspace().filename or ""
    try:
        segments = load_segments(path)
        base = load_address(path)
    except OSError:
        segments, base = [], 0
    if segments and base:
        bias = base - (segments[0][0] & ~0xFFF)
        for number, (start, size) in enumerate(segments, 1):
            if bias + start <= pc < bias + start + size:
                return "%04X:%016X %s" % (number, pc - bias - start, path)
    return "%016X %s" % (pc, path)


def global_at(address):
    """The debugger's symbol of the variable at address, or None (typeinfo,
    vtables, variables of code without debug information)."""
    text = gdb.execute("info symbol 0x%x" % address, to_string=True).strip()
    found = re.match(r"^(.*?)(?: \+ \d+)? in section \S+", text)
    if found is None or " + " in text or LIBRARY_NAMES.search(found.group(1)):
        return None
    name = found.group(1)
    candidates = list(gdb.lookup_static_symbols(name))
    external = gdb.lookup_global_symbol(name)
    if external is not None:
        candidates.append(external)
    for symbol in candidates:
        if not symbol.is_variable:
            continue
        try:
            if int(symbol.value().address) == address:
                return symbol
        except gdb.error:
            continue
    return None


def put_globals(report):
    """The program's own variables that live in its data: the symbol table
    lists them without reading all the debug information, which is slow."""
    report.put("========================\r\n")
    report.put("Global Variables\r\n")
    program = gdb.current_progspace().filename
    offsets, relative = data_symbols(program)
    base = load_address(program) if relative else 0
    for offset in offsets:
        try:
            symbol = global_at(base + offset)
        except gdb.error:
            symbol = None
        if symbol is not None:
            put_variable(report, symbol, None)
    report.put("\r\n")


# ---- the whole run ----------------------------------------------------------


def select_thread(thread_id):
    for thread in gdb.selected_inferior().threads():
        if thread.ptid[1] == thread_id:
            thread.switch()
            return thread
    return None


def write_dump(path, signal_name):
    """Writes the dump file with the crashing thread first (the thread that a
    debugger shows when it opens the dump, as its thread 1); the reason when
    it cannot."""
    if not path:
        return os.environ.get("MARLUNE_CRASH_NO_DUMP") or "no path for it"
    queued = False
    try:
        gdb.execute("queue-signal %s" % signal_name, to_string=True)
        queued = True
    except gdb.error:
        pass
    try:
        gdb.execute("generate-core-file %s" % path, to_string=True)
        return None
    except gdb.error as error:
        return first_line(error)
    finally:
        if queued:
            gdb.execute("queue-signal 0", to_string=True)


def tell_outcome(line):
    """The handler's line on the dump file, for the console."""
    os.write(int(os.environ["MARLUNE_CRASH_OUTCOME_FD"]), raw(line.replace("\n", " ") + "\n"))


def put_fault_in_dump(report, path, thread, level):
    """Opened in the debugger, the dump's crashing thread stands in the
    handler: which thread and frame the fault is, as commands that go there."""
    program = gdb.current_progspace().filename or ""
    report.put("Dump file: %s\r\n" % path)
    report.put(
        'Fault in the dump file: thread 1 (LWP %d), frame %d: gdb -ex "thread 1" -ex "frame %d" "%s" "%s"\r\n'
        % (thread, level, level, program, path)
    )


def run(report):
    pid = int(os.environ["MARLUNE_CRASH_PID"])
    try:
        gdb.execute("attach %d" % pid, to_string=True)
    except gdb.error as error:
        why = "the debugger could not attach to the process (%s)" % first_line(error)
        tell_outcome("nodump=" + why)
        report.put("%s%s\r\n\r\n" % (WHY, why))
        return EXIT_REASON_WRITTEN
    try:
        thread = int(os.environ["MARLUNE_CRASH_THREAD"])
        if select_thread(thread) is None:
            why = "the debugger did not find the crashing thread"
            tell_outcome("nodump=" + why)
            report.put("%s%s\r\n\r\n" % (WHY, why))
            return EXIT_REASON_WRITTEN
        path = os.environ.get("MARLUNE_CRASH_DUMP", "")
        dump_error = write_dump(path, os.environ["MARLUNE_CRASH_SIGNAL"])
        frames, level = crash_frames()
        if dump_error is not None:
            tell_outcome("nodump=" + dump_error)
            report.put("No dump file: %s\r\n" % dump_error)
        else:
            tell_outcome("dump=" + path)
            put_fault_in_dump(report, path, thread, level)
        report.put("========================\r\n")
        report.put("Local Variables And Parameters\r\n")
        put_call_stack(report, frames)
        put_globals(report)
        return EXIT_DONE
    finally:
        gdb.execute("detach", to_string=True)


def main():
    for setting in ("pagination off", "width 0", "height 0", "confirm off", "print pretty off"):
        gdb.execute("set " + setting, to_string=True)
    report = Report(int(os.environ["MARLUNE_CRASH_VARIABLES_FD"]))
    code = run(report)
    report.close()
    # At once: the program waits in its handler for this process to end.
    os._exit(code)


main()
