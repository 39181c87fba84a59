/* xprobe: starts a program under the current X display and measures, from outside,
 *  - the time from exec to the map of its first top-level window with a given title;
 *  - how long its GUI thread cannot answer after that: every PERIOD ms a _NET_WM_PING
 *    client message goes to the window, and the program's toolkit answers it from its
 *    GUI thread by sending the message back to the root window; the time between a ping
 *    and its answer is how long the GUI thread was busy (a reply that is late by 100 ms
 *    means 100 ms in which no event was handled);
 *  - after WATCH ms, the memory of the program and all its descendant processes (RSS and
 *    PSS summed over /proc) and how many of them are page renderers.
 * The program is then ended (SIGTERM to its process group, then SIGKILL).
 *
 *   xprobe [-p PERIOD_MS] [-w WATCH_MS] -t TITLE -- PROGRAM [ARGS...]
 *   xprobe -s [-p PERIOD_MS] -t TITLE -- PROGRAM [ARGS...]
 *
 * Prints one line of key=value pairs:
 *   mapped_ms pings answered ping_median_ms ping_max_ms over50 processes renderers
 *   rss_mb pss_mb
 * A ping answered within one period shows no block. Unanswered pings at the end count as
 * blocked until the end of the watch.
 *
 * With -s (steps) the program is watched until it ends, and its standard output is read:
 * a line "step NAME" starts the step NAME at the moment it is read, any other line is
 * copied to the probe's output. The window keeps being pinged when hidden (the toolkit
 * answers for it all the same). Prints the copied lines, then one line
 *   mapped_ms NAME_block_ms ... (in the order of the steps)
 * where a step's block is the longest wait for a ping sent during it. The program's
 * exit status is the probe's.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* The window's _NET_WM_NAME (UTF-8) equals title. */
static int has_title(xcb_connection_t* c, xcb_window_t w, xcb_atom_t net_wm_name, xcb_atom_t utf8, const char* title)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, net_wm_name, utf8, 0, 1024), NULL);
    int ok = 0;
    if (r) {
        int len = xcb_get_property_value_length(r);
        ok = len == (int)strlen(title) && memcmp(xcb_get_property_value(r), title, (size_t)len) == 0;
        free(r);
    }
    return ok;
}

/* ---- memory of a process tree */

#define MAXP 4096
static pid_t ppid_of(pid_t p)
{
    char path[64], buf[512];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)p);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* e = strrchr(buf, ')');
    if (!e)
        return -1;
    char state;
    int pp;
    if (sscanf(e + 2, "%c %d", &state, &pp) != 2)
        return -1;
    return pp;
}

static long field_kb(const char* file, const char* key)
{
    FILE* f = fopen(file, "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    size_t kl = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, kl) == 0) {
            kb = atol(line + kl);
            break;
        }
    fclose(f);
    return kb;
}

static int cmdline_has(pid_t p, const char* what)
{
    char path[64], buf[8192];
    snprintf(path, sizeof path, "/proc/%d/cmdline", (int)p);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    for (size_t i = 0; i < n; ++i)
        if (!buf[i])
            buf[i] = ' ';
    buf[n] = 0;
    return strstr(buf, what) != NULL;
}

/* Renderers are forked by the engine's zygote and keep its command line. */
static int is_renderer(pid_t p)
{
    return cmdline_has(p, "--type=renderer")
        || (cmdline_has(p, "--type=zygote") && cmdline_has(ppid_of(p), "--type=zygote"));
}

static void memory(pid_t root, int* procs, int* renderers, double* rss_mb, double* pss_mb)
{
    pid_t tree[MAXP];
    int n = 0;
    tree[n++] = root;
    /* Repeat until no new descendant is found: /proc lists pids in no useful order. */
    for (int grew = 1; grew;) {
        grew = 0;
        DIR* d = opendir("/proc");
        struct dirent* e;
        while (d && (e = readdir(d))) {
            pid_t p = (pid_t)atoi(e->d_name);
            if (p <= 0)
                continue;
            int known = 0;
            for (int i = 0; i < n && !known; ++i)
                known = tree[i] == p;
            if (known)
                continue;
            pid_t pp = ppid_of(p);
            for (int i = 0; i < n; ++i)
                if (tree[i] == pp && n < MAXP) {
                    tree[n++] = p;
                    grew = 1;
                    break;
                }
        }
        if (d)
            closedir(d);
    }
    long rss = 0, pss = 0;
    *renderers = 0;
    for (int i = 0; i < n; ++i) {
        char path[64];
        snprintf(path, sizeof path, "/proc/%d/status", (int)tree[i]);
        rss += field_kb(path, "VmRSS:");
        snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)tree[i]);
        pss += field_kb(path, "Pss:");
        *renderers += is_renderer(tree[i]);
    }
    *procs = n;
    *rss_mb = rss / 1024.0;
    *pss_mb = pss / 1024.0;
}

static int cmp_double(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

#define MAXPINGS 20000
#define MAXSTEPS 64

/* Lines of the program's output, read as they come (steps mode). */
static char linebuf[4096];
static size_t linelen;
static char step_name[MAXSTEPS][64];
static double step_start[MAXSTEPS];
static int nsteps;

static ssize_t take_lines(int fd, double t)
{
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
            if (linelen < sizeof linebuf - 1)
                linebuf[linelen++] = buf[i];
            continue;
        }
        linebuf[linelen] = 0;
        if (!strncmp(linebuf, "step ", 5) && nsteps < MAXSTEPS) {
            size_t k = 0;
            for (const char* from = linebuf + 5; *from && k < sizeof step_name[0] - 1; ++from)
                step_name[nsteps][k++] = *from;
            step_name[nsteps][k] = 0;
            step_start[nsteps++] = t;
        } else {
            puts(linebuf);
        }
        linelen = 0;
    }
    return n;
}

int main(int argc, char** argv)
{
    int period = 5, watch = 3000, steps = 0;
    const char* title = NULL;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "-s"))
            steps = 1;
        else if (!strcmp(argv[i], "-p") && i + 1 < argc)
            period = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-w") && i + 1 < argc)
            watch = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-t") && i + 1 < argc)
            title = argv[++i];
        else if (!strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            break;
    }
    if (!title || i >= argc) {
        fprintf(stderr, "usage: xprobe [-s] [-p PERIOD_MS] [-w WATCH_MS] -t TITLE -- PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xprobe: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t root = screen->root;
    const xcb_atom_t wm_protocols = atom(c, "WM_PROTOCOLS"), ping = atom(c, "_NET_WM_PING"),
                     net_wm_name = atom(c, "_NET_WM_NAME"), utf8 = atom(c, "UTF8_STRING");
    /* Top-level maps arrive on the root window, and so do the answers to our pings: the
     * toolkit sends them there for StructureNotify (and SubstructureRedirect, which only
     * a window manager may select). */
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    int out[2] = {-1, -1};
    if (steps && pipe(out) != 0) {
        perror("xprobe: pipe");
        return 2;
    }
    const double t0 = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (steps) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
        }
        execvp(argv[i], argv + i);
        _exit(127);
    }
    setpgid(pid, pid);
    if (steps) {
        close(out[1]);
        /* The engine's helpers inherit the pipe and may outlive the program a moment. */
        fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
    }
    int status = 0, exited = 0;

    xcb_window_t win = XCB_WINDOW_NONE;
    double mapped = -1, deadline = t0 + (steps ? 600000 : 20000);
    static double sent[MAXPINGS], latency[MAXPINGS];
    int nsent = 0, nanswered = 0;
    for (int k = 0; k < MAXPINGS; ++k)
        latency[k] = -1;
    double next_ping = 0, end = deadline;
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        double t = now_ms();
        if (t >= end)
            break;
        if (win != XCB_WINDOW_NONE && t >= next_ping && nsent < MAXPINGS) {
            xcb_client_message_event_t ev;
            memset(&ev, 0, sizeof ev);
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = win;
            ev.type = wm_protocols;
            ev.data.data32[0] = ping;
            ev.data.data32[1] = (uint32_t)nsent + 1; /* the timestamp field carries the ping's number */
            ev.data.data32[2] = win;
            xcb_send_event(c, 0, win, XCB_EVENT_MASK_NO_EVENT, (const char*)&ev);
            xcb_flush(c);
            sent[nsent++] = t;
            next_ping = t + period;
        }
        double wait = (win == XCB_WINDOW_NONE ? end : next_ping) - now_ms();
        if (wait > end - now_ms())
            wait = end - now_ms();
        struct pollfd pfd[2] = {{fd, POLLIN, 0}, {out[0], POLLIN, 0}};
        poll(pfd, out[0] >= 0 ? 2 : 1, wait > 0 ? (int)(wait + 0.999) : 0);
        if (out[0] >= 0 && (pfd[1].revents & (POLLIN | POLLHUP))) {
            if (take_lines(out[0], now_ms()) <= 0) {
                close(out[0]); /* the program closed its output: it is ending */
                out[0] = -1;
            }
        }
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c))) {
            const double te = now_ms();
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && win == XCB_WINDOW_NONE) {
                xcb_map_notify_event_t* m = (xcb_map_notify_event_t*)e;
                if (has_title(c, m->window, net_wm_name, utf8, title)) {
                    win = m->window;
                    mapped = te - t0;
                    next_ping = te;
                    if (!steps)
                        end = te + watch;
                }
            } else if (type == XCB_CLIENT_MESSAGE) {
                xcb_client_message_event_t* m = (xcb_client_message_event_t*)e;
                if (m->type == wm_protocols && m->data.data32[0] == ping && m->data.data32[2] == win) {
                    uint32_t k = m->data.data32[1];
                    if (k >= 1 && k <= (uint32_t)nsent && latency[k - 1] < 0) {
                        latency[k - 1] = te - sent[k - 1];
                        ++nanswered;
                    }
                }
            }
            free(e);
        }
        if (xcb_connection_has_error(c))
            break;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (!steps) {
                fprintf(stderr, "xprobe: the program ended early\n");
                return 1;
            }
            exited = 1;
            end = now_ms();
            break;
        }
    }
    if (steps) {
        if (out[0] >= 0) {
            while (take_lines(out[0], end) > 0) /* what is left in the pipe */
                ;
            close(out[0]);
        }
        if (!exited) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        kill(-pid, SIGKILL); /* helpers it may have left behind */
        fflush(stdout);
        if (win == XCB_WINDOW_NONE) {
            fprintf(stderr, "xprobe: no window titled \"%s\" was mapped\n", title);
            return 1;
        }
        printf("mapped_ms=%.1f", mapped);
        for (int s = 0; s < nsteps; ++s) {
            const double from = step_start[s], to = s + 1 < nsteps ? step_start[s + 1] : end;
            double longest = 0;
            for (int k = 0; k < nsent; ++k) {
                if (sent[k] < from || sent[k] >= to)
                    continue;
                const double l = latency[k] < 0 ? end - sent[k] : latency[k];
                if (l > longest)
                    longest = l;
            }
            printf(" %s_block_ms=%.1f", step_name[s], longest);
        }
        printf("\n");
        xcb_disconnect(c);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    int procs = 0, renderers = 0;
    double rss = 0, pss = 0;
    memory(pid, &procs, &renderers, &rss, &pss);
    kill(-pid, SIGTERM);
    for (int k = 0; k < 50 && waitpid(pid, NULL, WNOHANG) == 0; ++k)
        usleep(20000);
    kill(-pid, SIGKILL);
    waitpid(pid, NULL, 0);
    if (win == XCB_WINDOW_NONE) {
        fprintf(stderr, "xprobe: no window titled \"%s\" was mapped\n", title);
        return 1;
    }
    /* An unanswered ping was blocked until the end of the watch. */
    int over50 = 0;
    for (int k = 0; k < nsent; ++k) {
        if (latency[k] < 0)
            latency[k] = end - sent[k];
        if (latency[k] > 50)
            ++over50;
    }
    double sorted[MAXPINGS];
    memcpy(sorted, latency, sizeof(double) * (size_t)nsent);
    qsort(sorted, (size_t)nsent, sizeof(double), cmp_double);
    printf("mapped_ms=%.1f pings=%d answered=%d ping_median_ms=%.1f ping_max_ms=%.1f over50=%d processes=%d "
           "renderers=%d rss_mb=%.0f pss_mb=%.0f\n",
           mapped, nsent, nanswered, nsent ? sorted[nsent / 2] : 0.0, nsent ? sorted[nsent - 1] : 0.0, over50,
           procs, renderers, rss, pss);
    xcb_disconnect(c);
    return 0;
}
