// Chromium traces for the portal benches: thread CPU time, which leaves out the time a thread waited for a
// core. On a 2-core machine the page's main thread shares the cores with the renderer's workers (V8's compile
// and GC tasks, raster), the browser process and the driver, so its wall time can be twice its CPU time.

/** Starts a trace of the page; `stop()` ends it and gives its events. */
export async function startTrace(context, page, categories = 'toplevel,blink.user_timing') {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories, transferMode: 'ReportEvents' });
  return {
    async stop() {
      await cdp.send('Tracing.end');
      await done;
      await cdp.detach();
      return events;
    },
  };
}

/**
 * Main-thread CPU (ms) of the renderer that recorded the performance measure `name`, over that measure's span:
 * the CPU of every top-level task on its main thread that overlaps the span, in proportion to the overlap
 * (the span starts and ends inside tasks).
 */
export function measureCpuMs(events, name) {
  const marks = events.filter((e) => e.name === name && e.cat?.includes('blink.user_timing'));
  if (marks.length === 0) throw new Error(`the trace holds no measure ${name}`);
  const from = Math.min(...marks.map((e) => e.ts));
  const to = Math.max(...marks.map((e) => e.ts + (e.dur ?? 0)));
  const { pid } = marks[0];
  const main = events.find((e) => e.pid === pid && e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  if (!main) throw new Error('the trace names no renderer main thread');
  let cpu = 0;
  for (const e of topLevelTasks(events.filter((e) => e.pid === pid && e.tid === main.tid))) {
    const overlap = Math.min(e.ts + e.dur, to) - Math.max(e.ts, from);
    if (overlap > 0 && e.dur > 0) cpu += (e.tdur * overlap) / e.dur;
  }
  return cpu / 1000;
}

/** The complete events with a thread CPU time that no other one holds: an event starting inside the one before it is its child. */
export function topLevelTasks(threadEvents) {
  const tasks = threadEvents.filter((e) => e.ph === 'X' && e.tdur !== undefined).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const top = [];
  let end = 0;
  for (const e of tasks) {
    if (e.ts < end) continue;
    end = e.ts + e.dur;
    top.push(e);
  }
  return top;
}
