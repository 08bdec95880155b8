// UPI apps by the handle that follows "@" in the UPI ids they issue. Every handle belongs to exactly one app.

/**
 * A UPI ID: 2 to 256 of letters, digits, ".", "_" and "-", then "@" and a handle that starts with a letter and
 * may carry digits (handles such as "kotak811" are real). Accounts and bids judge UPI IDs by this one rule, so an
 * ID an account was saved with can always be bid with.
 */
export const upiIdPattern = /^[a-z0-9._-]{2,256}@[a-z][a-z0-9]{1,63}$/i;

export interface UpiAppRow {
  name: string;
  category: string;
  handles: readonly string[];
  /** Used only when remote logos are switched on at build time. */
  logoUrl: string;
}

const tpap = 'Third Party Application Provider (TPAP)';
const fintech = 'FinTech / TPAP';
const neobank = 'Neobank / TPAP';
const publicBank = 'Public Sector Bank';
const privateBank = 'Private Sector Bank';

const icon = (origin: string): string => `${origin}/favicon.ico`;
// Apps without a logo of their own show the UPI mark.
const upiMark = icon('https://www.npci.org.in');
const axisBankLogo = icon('https://www.axisbank.com');

export const upiAppRows: readonly UpiAppRow[] = [
  { name: 'Google Pay', category: tpap, handles: ['okaxis', 'okhdfcbank', 'okicici', 'oksbi'], logoUrl: icon('https://pay.google.com') },
  { name: 'PhonePe', category: tpap, handles: ['ybl', 'ibl', 'axl'], logoUrl: icon('https://www.phonepe.com') },
  { name: 'Paytm', category: tpap, handles: ['paytm', 'ptyes', 'ptaxis', 'pthdfc', 'ptsbi'], logoUrl: icon('https://paytm.com') },
  { name: 'Amazon Pay', category: tpap, handles: ['apl', 'yapl', 'rapl'], logoUrl: icon('https://www.amazon.in') },
  { name: 'CRED', category: tpap, handles: ['axisb', 'yescred', 'cbcred'], logoUrl: icon('https://cred.club') },
  { name: 'WhatsApp Pay', category: tpap, handles: ['waicici', 'waaxis', 'wahdfcbank', 'wasbi'], logoUrl: icon('https://www.whatsapp.com') },
  { name: 'BHIM (NPCI)', category: 'Official NPCI App', handles: ['upi'], logoUrl: upiMark },
  { name: 'super.money', category: fintech, handles: ['superyes', 'superaxis'], logoUrl: icon('https://super.money') },
  { name: 'Tata Neu', category: tpap, handles: ['tapicici', 'tataneu'], logoUrl: icon('https://www.tataneu.com') },
  { name: 'Slice', category: fintech, handles: ['slice', 'sliceaxis', 'slicepay', 'slc'], logoUrl: icon('https://www.sliceit.com') },
  { name: 'Groww Pay', category: fintech, handles: ['yesg'], logoUrl: icon('https://groww.in') },
  { name: 'Fi Money', category: neobank, handles: ['fifederal'], logoUrl: icon('https://fi.money') },
  { name: 'Jupiter Money', category: neobank, handles: ['jupiteraxis'], logoUrl: icon('https://jupiter.money') },
  { name: 'Flipkart UPI', category: tpap, handles: ['fkaxis'], logoUrl: icon('https://www.flipkart.com') },
  { name: 'MobiKwik', category: tpap, handles: ['ikwik', 'mbk'], logoUrl: icon('https://www.mobikwik.com') },
  { name: 'Freecharge', category: tpap, handles: ['freecharge'], logoUrl: axisBankLogo },
  { name: 'Bajaj Finserv', category: tpap, handles: ['abfspay', 'bajajfinserv'], logoUrl: icon('https://www.bajajfinserv.in') },
  { name: 'INDmoney', category: fintech, handles: ['inhdfc'], logoUrl: upiMark },
  { name: 'Cheq', category: fintech, handles: ['cheqaxis'], logoUrl: upiMark },
  { name: 'FamApp (FamPay)', category: fintech, handles: ['fam', 'fampay'], logoUrl: upiMark },
  { name: 'Moneyview', category: fintech, handles: ['mvhdfc'], logoUrl: icon('https://moneyview.in') },
  { name: 'Navi', category: fintech, handles: ['naviaxis'], logoUrl: icon('https://navi.com') },
  { name: 'Niyo (GoNiyo)', category: neobank, handles: ['niyoicici'], logoUrl: icon('https://www.goniyo.com') },
  { name: 'Samsung Pay / Wallet', category: tpap, handles: ['pingpay'], logoUrl: icon('https://www.samsung.com') },
  { name: 'Hero FinCorp (Hero UPI)', category: tpap, handles: ['hfaxis'], logoUrl: upiMark },
  { name: 'POPclub', category: fintech, handles: ['yespop'], logoUrl: upiMark },
  { name: 'SBI (BHIM SBI Pay / YONO)', category: publicBank, handles: ['sbi'], logoUrl: icon('https://sbi.co.in') },
  { name: 'HDFC Bank (PayZapp)', category: privateBank, handles: ['hdfcbank', 'hdfc'], logoUrl: icon('https://www.hdfcbank.com') },
  { name: 'ICICI Bank (iMobile Pay)', category: privateBank, handles: ['icici'], logoUrl: icon('https://www.icicibank.com') },
  { name: 'Axis Bank (Open by Axis)', category: privateBank, handles: ['axisbank', 'axis'], logoUrl: axisBankLogo },
  {
    name: 'Kotak Mahindra Bank (Kotak 811)',
    category: privateBank,
    handles: ['kotak', 'kotak811', 'kmbl'],
    logoUrl: icon('https://www.kotak.com'),
  },
  { name: 'Bank of Baroda (bob World)', category: publicBank, handles: ['barodampay', 'barodapay'], logoUrl: icon('https://www.bankofbaroda.in') },
  { name: 'Punjab National Bank (PNB One)', category: publicBank, handles: ['pnb'], logoUrl: icon('https://www.pnbindia.in') },
  { name: 'IndusInd Bank (INDIE / IndusPay)', category: privateBank, handles: ['indus', 'indie'], logoUrl: icon('https://www.indusind.com') },
  { name: 'Yes Bank (iris by YES BANK)', category: privateBank, handles: ['yesbank', 'yes'], logoUrl: icon('https://www.yesbank.in') },
  { name: 'Federal Bank (FedMobile)', category: privateBank, handles: ['federal'], logoUrl: icon('https://www.federalbank.co.in') },
  { name: 'IDBI Bank (Go Mobile+)', category: privateBank, handles: ['idbi'], logoUrl: icon('https://www.idbibank.in') },
  { name: 'Canara Bank (ai1)', category: publicBank, handles: ['canara', 'cnrb'], logoUrl: icon('https://canarabank.com') },
  {
    name: 'Union Bank of India (Vyom)',
    category: publicBank,
    handles: ['unionbank', 'unionbankofindia', 'uboi'],
    logoUrl: icon('https://www.unionbankofindia.co.in'),
  },
  { name: 'Indian Bank (IndOASIS)', category: publicBank, handles: ['indianbank', 'allbank'], logoUrl: icon('https://www.indianbank.in') },
  { name: 'AU Small Finance Bank (AU 0101)', category: 'Small Finance Bank', handles: ['aubank'], logoUrl: icon('https://www.au.bank.in') },
  { name: 'Bandhan Bank', category: privateBank, handles: ['bandhan'], logoUrl: icon('https://bandhan.bank.in') },
  { name: 'DBS Bank India (digibank)', category: 'Foreign / Private Bank', handles: ['dbs'], logoUrl: icon('https://www.dbs.com') },
  { name: 'IDFC FIRST Bank', category: privateBank, handles: ['idfcbank', 'idfcfirst'], logoUrl: icon('https://www.idfcfirstbank.com') },
  { name: 'RBL Bank (MoBank)', category: privateBank, handles: ['rbl'], logoUrl: icon('https://www.rblbank.com') },
  { name: 'Postpe (BharatPe)', category: fintech, handles: ['postpe', 'bpaxis'], logoUrl: upiMark },
];

export const upiAppsByHandle: ReadonlyMap<string, UpiAppRow> = new Map(
  upiAppRows.flatMap((row) => row.handles.map((handle) => [handle, row] as const)),
);
