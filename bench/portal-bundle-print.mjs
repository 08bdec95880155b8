// Prints the report written by the portal build's budget step (see bench/portal-bundle.sh).
import { readFileSync } from 'node:fs';

const report = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const baselineBytes = 394_000; // single script + style sheet of the original asset table, brotli
const kb = (n) => (n / 1000).toFixed(1).padStart(8);
const name = (f) => (f.length > 52 ? `…${f.slice(-51)}` : f).padEnd(52);

console.log(`${'file'.padEnd(52)} ${'kind'.padEnd(6)} ${'raw KB'.padStart(8)} ${'br KB'.padStart(8)}  first screen`);
for (const f of report.files) {
  console.log(`${name(f.file)} ${f.kind.padEnd(6)} ${kb(f.raw)} ${kb(f.brotli)}  ${f.firstScreen ? 'yes' : ''}`);
}
const sum = (pick) => report.files.filter(pick).reduce((n, f) => n + f.brotli, 0);
const code = (f) => f.kind !== 'other';
console.log('');
console.log(`all scripts and styles:   ${kb(sum(code))} KB brotli`);
console.log(`everything (fonts, icons): ${kb(sum(() => true))} KB brotli`);
console.log(
  `first screen:             ${kb(report.firstScreen)} KB brotli  budget ${(report.budget / 1000).toFixed(0)} KB  ` +
    `use ${((100 * report.firstScreen) / report.budget).toFixed(0)}%  vs 394 KB single bundle: ${(report.firstScreen / baselineBytes).toFixed(2)}x`,
);
if (report.firstScreen > report.budget) {
  console.log('first screen: OVER BUDGET');
  process.exitCode = 1;
}
