// UPI apps and their handles, as the Settings page lists them.
export interface UpiApp {
  item: string;
  handle: string;
}

export const upiApps: readonly UpiApp[] = [
  { item: 'BHIM Baroda Pay (only Android)', handle: '@BARODAMPAY' },
  { item: 'BHIM RBL Pay (Android & iOS)', handle: '@rbl' },
  { item: 'BHIM PayWiz ( Android )', handle: '@idbi' },
  { item: 'BHIM (android & iOS)', handle: '@upi' },
  { item: 'BHIM AUPay (Android & iOS)', handle: '@aubank' },
  { item: 'BHIM Axis Pay (only android)', handle: '@axisbank' },
  { item: 'BHIM BANDHAN UPI (Android & iOS)', handle: '@bandhan' },
  { item: 'BHIM DLB UPI (Android & iOS)', handle: '@dlb' },
  { item: 'BHIM IndusPay (only Android)', handle: '@indus' },
  { item: 'BHIM KBL UPI (Android)', handle: '@kbl' },
  { item: 'BHIM Lotza UPI (only Android)', handle: '@federal' },
  { item: 'BHIM SBIPay (only android)', handle: '@sbi' },
  { item: 'BHIM UCO UPI (Android and iOS both)', handle: '@uco' },
  { item: 'BHIM YES PAY (only Android)', handle: '@yesbank' },
  { item: 'Citi Mobile (android & iOS)', handle: '@citi & @citigold' },
  { item: 'DhanSmart (Android & iOS)', handle: '@dlb' },
  { item: 'DigiBank - DBS (Android & iOS)', handle: '@dbs' },
  { item: 'Freecharge (Android & iOS)', handle: '@freecharge' },
  { item: 'Google Pay (android & iOS)', handle: '@okhdfcbank, @okaxis , @oksbi, @okicici' },
  { item: 'HSBC Simply Pay (android & iOS)', handle: '@hsbc' },
  { item: 'IDBI Bank GO Mobile+ ( Android & iOS)', handle: '@idbi' },
  { item: 'iMobile by ICICI Bank (android users)', handle: '@icici' },
  { item: 'IndOASIS (Android and iOS both)', handle: '@indianbank, @allbank' },
  { item: 'Kotak Mobile Banking App (Android)', handle: '@kotak' },
  { item: 'MobiK wik ( Android & iOS)', handle: '@ikwik' },
  { item: 'Nxt – Union Bank of India ( iOS and Android )', handle: '@unionbankofindia, @uboi and @unionbank' },
  { item: 'Paytm (Android & IOS)', handle: '@ptaxis, @pthdfc, @ptyes, @ptsbi' },
  { item: 'Phone-Pe (Android & iOS)', handle: '@ybl, @axl, @ibl' },
  { item: 'SIB Mirror+ (only Android)', handle: '@sib' },
  { item: 'YES Pay Next (android & iOS)', handle: '@yespay' },
];

export const upiPageSize = 40;
