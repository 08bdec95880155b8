// The printed ASBA application of a resident individual: one A4 page the bidder signs and hands to the bank,
// with the acknowledgement slip the bank stamps and returns. Every value is printed in full, since the bank
// acts on exactly what is written here. Loaded only by the form-print page.
import { PDFDocument, StandardFonts, type PDFFont } from 'pdf-lib';
import { formatDate } from '../../core/format';
import { rupeesInWords } from '../rules/amountWords';
import { categoryNames, rupeeFigure } from '../rules/bid';
import { rowAmount, rowCategory, rowQuantity, type FormRow } from '../rules/forms';

const pageWidth = 595.28;
const pageHeight = 841.89;
const margin = 36;
const contentWidth = pageWidth - 2 * margin;
const ink = [0.15, 0.145, 0.118] as const;
const grey = [0.42, 0.42, 0.4] as const;
const rule = [0.7, 0.7, 0.68] as const;
const band = [0.93, 0.93, 0.91] as const;

/**
 * Text the standard fonts can draw (their encoding is Windows-1252): typographic quotes and dashes become
 * their plain forms, anything else outside it a "?". Account names are checked before a form is made, so
 * this only ever touches catalogue texts.
 */
export function printable(text: string): string {
  return text
    .replace(/[\u2018\u2019\u201A\u2032]/g, "'")
    .replace(/[\u201C\u201D\u201E\u2033]/g, '"')
    .replace(/[\u2010-\u2015\u2212]/g, '-')
    .replace(/\u20B9/g, 'Rs.')
    .replace(/[^\x20-\x7E\xA0-\xFF]/g, '?');
}

const rupees = (paise: number): string => `Rs. ${rupeeFigure(paise)}`;

interface Fonts {
  regular: PDFFont;
  bold: PDFFont;
}

// Character widths of each standard font at size 1000, learnt once: the library measures a text by encoding
// it glyph by glyph, which wrapping a paragraph would repeat hundreds of times per form.
const glyphWidths = new Map<string, Map<string, number>>();

function textWidth(font: PDFFont, text: string, size: number): number {
  let widths = glyphWidths.get(font.name);
  if (!widths) glyphWidths.set(font.name, (widths = new Map()));
  let total = 0;
  for (const ch of text) {
    let w = widths.get(ch);
    if (w === undefined) widths.set(ch, (w = font.widthOfTextAtSize(ch, 1000)));
    total += w;
  }
  return (total * size) / 1000;
}

/** Lines of `text` no wider than `width` at `size`; a word longer than the line is cut. */
function wrap(text: string, font: PDFFont, size: number, width: number): string[] {
  const lines: string[] = [];
  let line = '';
  for (const word of text.split(/\s+/).filter(Boolean)) {
    const next = line ? `${line} ${word}` : word;
    if (textWidth(font, next, size) <= width) {
      line = next;
      continue;
    }
    if (line) lines.push(line);
    let rest = word;
    while (textWidth(font, rest, size) > width && rest.length > 1) {
      let cut = rest.length - 1;
      while (cut > 1 && textWidth(font, rest.slice(0, cut), size) > width) cut--;
      lines.push(rest.slice(0, cut));
      rest = rest.slice(cut);
    }
    line = rest;
  }
  if (line) lines.push(line);
  return lines.length ? lines : [''];
}

type Colour = readonly [number, number, number];

const num = (n: number): string => (Math.round(n * 100) / 100).toString();
const colourOf = (c: Colour): string => c.map(num).join(' ');

/** A text as a hex string of its Windows-1252 codes (printable() leaves nothing above 0xFF). */
function hexText(text: string): string {
  let hex = '';
  for (let i = 0; i < text.length; i++) hex += text.charCodeAt(i).toString(16).padStart(2, '0');
  return `<${hex}>`;
}

/**
 * Draws top-down: `y` is the top edge of what comes next. The page's content is written as PDF operators in
 * one text, which is many times faster than one library call per line and box (a hundred forms at once).
 */
class Sheet {
  y = pageHeight - margin;
  private readonly ops: string[] = [];
  constructor(
    private readonly fonts: Fonts,
    private readonly fontNames: { regular: string; bold: string },
  ) {}

  content(): string {
    return this.ops.join('\n');
  }

  text(text: string, x: number, y: number, size: number, bold = false, colour: Colour = ink): void {
    const font = bold ? this.fontNames.bold : this.fontNames.regular;
    this.ops.push(`BT ${colourOf(colour)} rg ${font} ${num(size)} Tf 1 0 0 1 ${num(x)} ${num(y)} Tm ${hexText(printable(text))} Tj ET`);
  }

  box(x: number, top: number, width: number, height: number, fill = false): void {
    const shape = `${num(x)} ${num(top - height)} ${num(width)} ${num(height)} re`;
    this.ops.push(fill ? `${colourOf(band)} rg ${colourOf(rule)} RG 0.75 w ${shape} B` : `${colourOf(rule)} RG 0.75 w ${shape} S`);
  }

  section(title: string): void {
    this.y -= 6;
    this.box(margin, this.y, contentWidth, 15, true);
    this.text(title, margin + 6, this.y - 11, 8.5, true);
    this.y -= 15;
  }

  /** A row of labelled boxes of the given widths (fractions of the line); values wrap inside their box. */
  fields(cells: readonly { label: string; value: string; share: number }[], valueSize = 10): void {
    const lineHeight = valueSize + 3;
    const laid = cells.map((cell) => {
      const width = contentWidth * cell.share;
      return { ...cell, width, lines: wrap(printable(cell.value), this.fonts.bold, valueSize, width - 10) };
    });
    const height = 16 + lineHeight * Math.max(...laid.map((c) => c.lines.length));
    let x = margin;
    for (const cell of laid) {
      this.box(x, this.y, cell.width, height);
      this.text(cell.label, x + 5, this.y - 9, 6.5, false, grey);
      cell.lines.forEach((line, i) => this.text(line, x + 5, this.y - 20 - i * lineHeight, valueSize, true));
      x += cell.width;
    }
    this.y -= height;
  }

  paragraph(text: string, size: number, colour: Colour = ink): void {
    for (const line of wrap(printable(text), this.fonts.regular, size, contentWidth)) {
      this.y -= size + 2.5;
      this.text(line, margin, this.y, size, false, colour);
    }
  }

  /** Empty boxes for a hand or a stamp, each with its caption under the space. */
  signatures(captions: readonly { label: string; share: number }[], height: number): void {
    let x = margin;
    for (const caption of captions) {
      const width = contentWidth * caption.share;
      this.box(x, this.y, width, height);
      this.text(caption.label, x + 5, this.y - height + 5, 6.5, false, grey);
      x += width;
    }
    this.y -= height;
  }

  cutLine(label: string): void {
    this.y -= 14;
    this.ops.push(`${colourOf(grey)} RG 0.75 w [4 3] 0 d ${num(margin)} ${num(this.y)} m ${num(pageWidth - margin)} ${num(this.y)} l S [] 0 d`);
    const width = textWidth(this.fonts.regular, label, 6.5);
    this.ops.push(`1 1 1 rg ${num(pageWidth / 2 - width / 2 - 4)} ${num(this.y - 4)} ${num(width + 8)} 8 re f`);
    this.text(label, pageWidth / 2 - width / 2, this.y - 2.2, 6.5, false, grey);
    this.y -= 8;
  }
}

/** What the bank reads as the demat account: NSDL's DP ID and client id, CDSL's 16-digit BO ID split as usual. */
export function dematParts(row: Pick<FormRow, 'accountType' | 'dpId' | 'clientId'>): { dpId: string; clientId: string; full: string } {
  if (row.accountType === 'NSDL') return { dpId: row.dpId, clientId: row.clientId, full: `${row.dpId}${row.clientId}` };
  if (/^\d{16}$/.test(row.clientId)) return { dpId: row.clientId.slice(0, 8), clientId: row.clientId.slice(8), full: row.clientId };
  return { dpId: '', clientId: row.clientId, full: row.clientId };
}

export function priceText(row: Pick<FormRow, 'cutOff' | 'pricePaise'>): string {
  return row.cutOff ? `Cut-off (blocked at ${rupees(row.pricePaise)})` : rupees(row.pricePaise);
}

function priceBand(row: FormRow): string {
  const { minPricePaise, pricePaise } = row.ipo;
  return minPricePaise === undefined ? rupees(pricePaise) : `${rupees(minPricePaise)} to ${rupees(pricePaise)}`;
}

/** The PDF of one form. `now` dates the footer. */
export async function applicationFormPdf(row: FormRow, now: number = Date.now()): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const name = printable(row.ipo.name);
  doc.setTitle(`${name}: ASBA application form`);
  doc.setSubject('Application for equity shares in a public issue, through a bank account (ASBA)');
  doc.setCreator('Vellora');
  doc.setProducer('Vellora');
  doc.setCreationDate(new Date(now));
  const fonts = { regular: await doc.embedFont(StandardFonts.Helvetica), bold: await doc.embedFont(StandardFonts.HelveticaBold) };
  const page = doc.addPage([pageWidth, pageHeight]);
  const sheet = new Sheet(fonts, {
    regular: page.node.newFontDictionary('Helv', fonts.regular.ref).asString(),
    bold: page.node.newFontDictionary('HelvB', fonts.bold.ref).asString(),
  });

  const quantity = rowQuantity(row);
  const amount = rowAmount(row);
  const words = rupeesInWords(amount);
  const demat = dematParts(row);

  // Title, with the application number left for the bank.
  sheet.text('ASBA APPLICATION FORM', margin, sheet.y - 16, 16, true);
  sheet.text('Public issue of equity shares: resident individual bidder', margin, sheet.y - 30, 9);
  sheet.text('Application Supported by Blocked Amount, submitted at a bank branch (SCSB)', margin, sheet.y - 41, 7.5, false, grey);
  const appBox = 170;
  sheet.box(pageWidth - margin - appBox, sheet.y, appBox, 44);
  sheet.text('Application No.', pageWidth - margin - appBox + 5, sheet.y - 10, 6.5, false, grey);
  sheet.text(row.appId, pageWidth - margin - appBox + 5, sheet.y - 26, 11, true);
  sheet.text('Filled in by the bank', pageWidth - margin - appBox + 5, sheet.y - 39, 6.5, false, grey);
  sheet.y -= 50;

  sheet.section('1. ISSUE');
  sheet.fields([{ label: 'Name of the issue', value: row.ipo.name, share: 1 }]);
  sheet.fields([
    { label: 'Symbol', value: row.ipo.symbol || '-', share: 0.22 },
    { label: 'ISIN', value: row.ipo.isin || '-', share: 0.26 },
    { label: 'Board', value: row.ipo.board === 'SME' ? 'SME' : 'Mainboard', share: 0.17 },
    { label: 'Price band per share', value: priceBand(row), share: 0.35 },
  ]);

  sheet.section('2. SOLE / FIRST BIDDER');
  sheet.fields([{ label: 'Name (as in the demat account)', value: row.userName, share: 1 }]);
  sheet.fields([
    { label: 'PAN', value: row.panNumber, share: 0.3 },
    { label: 'Status', value: 'Resident Individual', share: 0.3 },
    { label: 'Investor category', value: categoryNames[rowCategory(row)], share: 0.4 },
  ]);

  sheet.section('3. DEPOSITORY ACCOUNT');
  sheet.fields([
    { label: 'Depository', value: row.accountType, share: 0.18 },
    { label: 'DP ID', value: demat.dpId || '-', share: 0.24 },
    { label: 'Client ID', value: demat.clientId, share: 0.24 },
    { label: row.accountType === 'NSDL' ? 'DP ID and client ID' : 'Beneficiary owner (BO) ID', value: demat.full, share: 0.34 },
  ]);

  sheet.section('4. BID');
  sheet.fields([
    { label: 'Number of equity shares', value: `${String(quantity)}`, share: 0.22 },
    { label: 'In lots', value: `${String(row.lots)} lot${row.lots === 1 ? '' : 's'} of ${String(row.lotSize)} shares`, share: 0.26 },
    { label: 'Price per share', value: priceText(row), share: 0.28 },
    { label: 'Amount to block', value: rupees(amount), share: 0.24 },
  ]);
  sheet.fields([{ label: 'Amount in words', value: words, share: 1 }]);

  sheet.section('5. BANK ACCOUNT TO BLOCK (ASBA)');
  sheet.fields([
    { label: 'Bank name', value: row.bankName, share: 0.5 },
    { label: 'Branch', value: row.bankBranch || ' ', share: 0.5 },
  ]);
  sheet.fields([
    { label: 'IFSC', value: row.bankIFSC, share: 0.3 },
    { label: 'Bank account number', value: row.bankAccountNumber, share: 0.4 },
    { label: 'Account holder', value: row.userName, share: 0.3 },
  ]);

  sheet.y -= 4;
  sheet.paragraph(
    'I/We apply for the equity shares above on the terms of the offer document, confirm that I am/we are resident ' +
      'Indian individual(s) eligible to invest in this issue and that this is the only application under this PAN, and ' +
      'authorise the bank to block the amount above in the account named here and, on allotment, to transfer the amount ' +
      'due to the issue account. A bid at cut-off is made only by a retail individual investor.',
    7.5,
  );
  sheet.y -= 8;
  sheet.signatures(
    [
      { label: 'Signature of the sole / first bidder', share: 0.34 },
      { label: 'Signature of the bank account holder(s)', share: 0.33 },
      { label: 'Bank stamp, date and time of receipt', share: 0.33 },
    ],
    62,
  );

  sheet.cutLine('TEAR HERE');
  sheet.section('ACKNOWLEDGEMENT SLIP FOR THE BIDDER');
  sheet.fields([
    { label: 'Application No.', value: row.appId || ' ', share: 0.28 },
    { label: 'Issue', value: row.ipo.name, share: 0.42 },
    { label: 'PAN', value: row.panNumber, share: 0.3 },
  ]);
  sheet.fields([
    { label: 'Bidder', value: row.userName, share: 0.4 },
    { label: 'Equity shares', value: String(quantity), share: 0.2 },
    { label: 'Amount blocked', value: rupees(amount), share: 0.4 },
  ]);
  sheet.fields([
    { label: 'Bank and IFSC', value: `${row.bankName}, ${row.bankIFSC}`, share: 0.6 },
    { label: 'Bank account number', value: row.bankAccountNumber, share: 0.4 },
  ]);
  sheet.signatures([{ label: 'Bank stamp, date and signature', share: 1 }], 48);

  sheet.text(
    `Prepared with Vellora on ${formatDate(now)}. Check every entry before you sign; the bank fills in the application number.`,
    margin,
    margin - 14,
    6.5,
    false,
    grey,
  );
  page.node.addContentStream(doc.context.register(doc.context.stream(sheet.content())));
  // Object streams save a few hundred bytes a form and cost more time than the whole page; the ZIP compresses anyway.
  return doc.save({ useObjectStreams: false });
}
