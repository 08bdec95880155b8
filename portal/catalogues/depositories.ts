// The two Indian depositories. A DP ID that is well formed but missing from the broker catalogue is still
// shown with the depository its form implies.

export type DepositoryCode = 'CDSL' | 'NSDL';

export interface Depository {
  code: DepositoryCode;
  name: string;
  website: string;
  /** Used only when remote logos are switched on at build time. */
  logoUrl: string;
}

export const depositories: Readonly<Record<DepositoryCode, Depository>> = {
  CDSL: {
    code: 'CDSL',
    name: 'Central Depository Services (India) Limited',
    website: 'https://www.cdslindia.com',
    logoUrl: 'https://www.cdslindia.com/favicon.ico',
  },
  NSDL: {
    code: 'NSDL',
    name: 'National Securities Depository Limited',
    website: 'https://nsdl.co.in',
    logoUrl: 'https://nsdl.co.in/favicon.ico',
  },
};
