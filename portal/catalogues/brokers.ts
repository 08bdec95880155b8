// Depository participants (brokers and banks that keep demat accounts), one row per DP ID: "IN" + six digits
// for NSDL participants, eight digits for CDSL participants. Grouped by brand as users know them.
import type { DepositoryCode } from './depositories';

export type BrokerCategory = 'Full Service Broker' | 'Discount Broker' | 'Bank Broker' | 'Custodian / Institutional';

export interface BrokerRow {
  dpId: string;
  brandName: string;
  legalName: string;
  depository: DepositoryCode;
  category: BrokerCategory;
  /** Used only when remote logos are switched on at build time. */
  logoUrl: string;
  website: string;
}

type LegalEntity = readonly [legalName: string, dpIds: readonly string[]];
type Brand = readonly [brandName: string, category: BrokerCategory, website: string, entities: readonly LegalEntity[]];

const full: BrokerCategory = 'Full Service Broker';
const discount: BrokerCategory = 'Discount Broker';
const bank: BrokerCategory = 'Bank Broker';
const custodian: BrokerCategory = 'Custodian / Institutional';

// Websites are left empty where no public address is known with confidence; the badge then leaves the row out.
const brands: readonly Brand[] = [
  ['Zerodha', discount, 'https://zerodha.com', [['ZERODHA BROKING LIMITED', ['12081600', '12081601']]]],
  ['Groww', discount, 'https://groww.in', [['NEXTBILLION TECHNOLOGY PRIVATE LIMITED', ['12088700', '12088701']]]],
  [
    'Angel One',
    full,
    'https://www.angelone.in',
    [
      ['ANGEL BROKING LIMITED', ['12033200', '12033201', '12033203']],
      ['ANGEL ONE LIMITED', ['12033204']],
    ],
  ],
  [
    'Upstox',
    discount,
    'https://upstox.com',
    [
      ['RKSV SECURITIES INDIA PRIVATE LIMITED', ['12081800']],
      ['UPSTOX SECURITIES PRIVATE LIMITED', ['12081801']],
    ],
  ],
  ['ALB Stock Broking', full, '', [['ALB STOCK BROKING PRIVATE LIMITED', ['12064900']]]],
  [
    'Paytm Money',
    discount,
    'https://www.paytmmoney.com',
    [
      ['PAYTM MONEY LIMITED', ['12088800']],
      ['Paytm Money Limited', ['12088801']],
    ],
  ],
  ['5paisa', discount, 'https://www.5paisa.com', [['5PAISA CAPITAL LIMITED', ['12082500']]]],
  ['Anisha Fincap', full, '', [['ANISHA FINCAP CONSULANTS LIMITED', ['12093500']]]],
  ['FYERS', discount, 'https://fyers.in', [['FYERS SECURITIES', ['12089400']]]],
  ['Alice Blue', discount, 'https://aliceblueonline.com', [['ALICE BLUE FINANCIAL SERVICES PRIVATE LIMITED', ['12085300']]]],
  ['Fortune Capital', discount, '', [['FORTUNE CAPITAL SERVICES PRIVATE LIMITED', ['12080300']]]],
  ['Shoonya (Finvasia)', discount, 'https://shoonya.com', [['Finvasia Securities Private Limited', ['12091400']]]],
  [
    'Tradejini',
    discount,
    'https://www.tradejini.com',
    [
      ['Tradejini Financial Services Private Limited', ['12096700']],
      ['TRADEJINI FINANCIAL SERVICES PRIVATE LIMITED', ['12076500']],
    ],
  ],
  ['Espresso (Sharekhan)', discount, '', [['Espresso Financial Services Private Limited', ['12086100']]]],
  ['m.Stock (Mirae Asset)', discount, 'https://www.mstock.com', [['Mirae Asset Capital Markets (India) Private Limited', ['12095300']]]],
  ['ICICI Bank', bank, 'https://www.icicibank.com', [['ICICI BANK LIMITED', ['IN301348', 'IN302902', 'IN300183']]]],
  ['Anand Rathi', full, 'https://www.anandrathi.com', [['ANAND RATHI SHARE AND STOCK BROKERS LIMITED', ['12010600']]]],
  [
    'HDFC Securities',
    bank,
    'https://www.hdfcsec.com',
    [
      ['HDFC Securities Limited', ['IN304279']],
      ['HDFC SECURITIES LIMITED', ['12086700', '12095000']],
    ],
  ],
  ['HDFC Bank', bank, 'https://www.hdfcbank.com', [['HDFC BANK LIMITED', ['IN300476', 'IN301549', 'IN300126', 'IN301151']]]],
  ['Kotak Securities', bank, 'https://www.kotaksecurities.com', [['KOTAK SECURITIES LIMITED', ['IN300214']]]],
  ['Trustline', full, '', [['TRUSTLINE SECURITIES LIMITED', ['12024200', '12024201']]]],
  [
    'SBI Securities',
    bank,
    'https://www.sbisecurities.in',
    [
      ['SBICAP SECURITIES LIMITED', ['12047200']],
      ['SBICAP Securities Limited', ['12047201']],
    ],
  ],
  ['Integrated India', full, '', [['INTEGRATED ENTERPRISES (INDIA) PRIVATE LIMITED', ['IN300757']]]],
  ['AxisDirect', bank, 'https://simplehai.axisdirect.in', [['AXIS SECURITIES LIMITED', ['12049200']]]],
  ['Axis Bank', bank, 'https://www.axisbank.com', [['AXIS BANK LIMITED', ['IN300484']]]],
  ['Muthoot Securities', full, '', [['MUTHOOT SECURITIES LIMITED', ['12056700']]]],
  ['IndusInd Bank', bank, 'https://www.indusind.com', [['INDUSIND BANK LIMITED', ['IN300159']]]],
  ['Navjeevan Broking', full, '', [['NAVJEEVAN EQUITY BROKING PRIVATE LIMITED', ['12058300']]]],
  ['Ashlar Securities', full, '', [['ASHLAR SECURITIES PRIVATE LIMITED', ['IN303921']]]],
  ['IDBI Capital', bank, 'https://www.idbicapital.com', [['IDBI CAPITAL MARKETS AND SECURITIES LIMITED', ['IN300079']]]],
  ['Nirman Share', full, '', [['NIRMAN SHARE BROKERS PRIVATE LIMITED', ['12059500']]]],
  ['BOB Capital (Bank of Baroda)', bank, 'https://www.bankofbaroda.in', [['BANK OF BARODA', ['IN300870']]]],
  ['Canara Bank (Securities)', bank, 'https://www.canmoney.in', [['Canara Bank Securities Limited', ['IN302068']]]],
  [
    'Religare Broking',
    full,
    'https://www.religareonline.com',
    [
      ['RELIGARE SECURITIES LIMITED', ['12030200']],
      ['RELIGARE BROKING LIMITED', ['IN301774']],
    ],
  ],
  [
    'Motilal Oswal',
    full,
    'https://www.motilaloswal.com',
    [
      ['MOTILAL OSWAL FINANCIAL SERVICES LIMITED', ['12010900']],
      ['MOTILAL OSWAL SECURITIES LIMITED', ['12010907']],
    ],
  ],
  [
    'Sharekhan',
    full,
    'https://www.sharekhan.com',
    [
      ['SHAREKHAN LIMITED', ['12036000', 'IN300513']],
      ['Sharekhan Limited', ['12090000']],
    ],
  ],
  [
    'IIFL Securities',
    full,
    'https://www.indiainfoline.com',
    [
      ['IIFL SECURITIES LIMITED', ['12044700']],
      ['IIFL Securities Limited', ['12044701']],
    ],
  ],
  ['Globe Capital', full, '', [['GLOBE CAPITAL MARKET LIMITED', ['12020600']]]],
  ['Geojit', full, 'https://www.geojit.com', [['GEOJIT FINANCIAL SERVICES LIMITED', ['IN301637', '12048900']]]],
  ['SMC Global', full, 'https://www.smctradeonline.com', [['SMC GLOBAL SECURITIES LIMITED', ['12019100']]]],
  ['HSBC Custody', custodian, 'https://www.hsbc.co.in', [['THE HONGKONG AND SHANGHAI BANKING CORPLTD', ['IN300142']]]],
  ['Arcadia Share', full, '', [['ARCADIA SHARE AND STOCK BROKERS PRIVATE LIMITED', ['12034400']]]],
  ['Edelweiss (Nuvama)', full, 'https://www.nuvamawealth.com', [['EDELWEISS BROKING LIMITED', ['IN302201', '12032300']]]],
  ['Sushil Finance', full, '', [['SUSHIL FINANCIAL SERVICES PRIVATE LIMITED', ['12028900']]]],
  ['Jhaveri Securities', full, '', [['JHAVERI SECURITIES LIMITED', ['IN301991']]]],
  ['Mehta Equities', full, '', [['MEHTA EQUITIES LIMITED', ['12013700']]]],
  ['Indiabulls Ventures (Dhani)', discount, '', [['INDIABULLS VENTURES LIMITED', ['12029900']]]],
  ['Ventura Securities', full, 'https://www.venturasecurities.com', [['VENTURA SECURITIES LIMITED', ['IN303116']]]],
  ['Gandhi Securities', full, '', [['GANDHI SECURITIES AND INVESTMENT PVT LTD', ['12010800']]]],
  ['Indiabulls Securities', discount, '', [['INDIABULLS SECURITIES LIMITED', ['IN302236']]]],
  ['Jainam Broking', full, '', [['JAINAM SHARE CONSULTANTS PRIVATE LIMITED', ['12041500']]]],
  ['JM Financial', full, 'https://www.jmfinancialservices.in', [['JM FINANCIAL SERVICES LIMITED', ['IN302927']]]],
  ['Emkay Global', full, 'https://www.emkayglobal.com', [['EMKAY GLOBAL FINANCIAL SERVICES LIMITED', ['12023000']]]],
  ['Marwadi Shares', full, 'https://www.marwadionline.com', [['MARWADI SHARES AND FINANCE LIMITED', ['IN300974']]]],
  ['Aditya Birla Money', full, 'https://www.adityabirlacapital.com', [['ADITYA BIRLA MONEY LIMITED', ['12037600']]]],
  ['Competent Finman', full, '', [['COMPETENT FINMAN PRIVATE LIMITED', ['12047900']]]],
  ['Prabhudas Lilladher', full, 'https://www.plindia.com', [['PRABHUDAS LILLADHER PVT LTD', ['12011300']]]],
  ['Sykes & Ray Equities', full, '', [['SYKES AND RAY EQUITIES (INDIA) LIMITED', ['12018600']]]],
  ['Adroit Financial', full, '', [['ADROIT FINANCIAL SERVICES PRIVATE LIMITED', ['IN302822']]]],
  ['Share India', discount, 'https://www.shareindia.com', [['SHARE INDIA SECURITIES LIMITED', ['12038000']]]],
  ['Arihant Capital', full, 'https://www.arihantcapital.com', [['ARIHANT CAPITAL MARKETS LIMITED', ['IN301983']]]],
  ['Latin Manharlal', full, '', [['LATIN MANHARLAL SECURITIES PRIVATE LIMITED', ['12071000']]]],
  ['Swastika Investmart', full, 'https://www.swastika.co.in', [['SWASTIKA INVESTMART LIMITED', ['12043700']]]],
  ['Choice Broking', full, 'https://choiceindia.com', [['CHOICE EQUITY BROKING PRIVATE LIMITED', ['IN301895']]]],
  ['Monarch Networth', full, 'https://www.mnclgroup.com', [['MONARCH NETWORTH CAPITAL LIMITED', ['12035000']]]],
  ['Nirmal Bang', full, 'https://www.nirmalbang.com', [['NIRMAL BANG SECURITIES PRIVATE LIMITED', ['IN301604']]]],
  ['Asit C Mehta (Investmentz)', full, 'https://www.investmentz.com', [['ASIT C MEHTA INVESTMENT INTERRMEDIATES LIMITED', ['12013200']]]],
  ['IL&FS Securities', custodian, '', [['IL AND FS SECURITIES SERVICES LIMITED', ['IN300095']]]],
  ['Deutsche Bank Custody', custodian, 'https://www.db.com/india', [['DEUTSCHE BANK AG', ['IN300167']]]],
  ['Citibank Custody', custodian, 'https://www.citibank.co.in', [['CITIBANK NA', ['IN300054']]]],
  ['Standard Chartered Custody', custodian, 'https://www.sc.com/in', [['STANDARD CHARTERED BANK', ['IN300360']]]],
  ['Coimbatore Capital', full, '', [['COIMBATORE CAPITAL LIMITED', ['IN300175']]]],
  ['Market-Hub', full, '', [['MARKET-HUB STOCK BROKING PRIVATE LIMITED', ['12067200']]]],
  ['ANS', full, '', [['ANS PRIVATE LIMITED', ['12019800']]]],
];

/** The participant's own icon at its site's root; empty when no site is known. */
function ownIcon(website: string): string {
  if (!website) return '';
  try {
    return `${new URL(website).origin}/favicon.ico`;
  } catch {
    return '';
  }
}

export const brokerRows: readonly BrokerRow[] = brands.flatMap(([brandName, category, website, entities]) =>
  entities.flatMap(([legalName, dpIds]) =>
    dpIds.map(
      (dpId): BrokerRow => ({
        dpId,
        brandName,
        legalName,
        depository: dpId.startsWith('IN') ? 'NSDL' : 'CDSL',
        category,
        logoUrl: ownIcon(website),
        website,
      }),
    ),
  ),
);

export const brokersByDpId: ReadonlyMap<string, BrokerRow> = new Map(brokerRows.map((row) => [row.dpId.toUpperCase(), row]));
