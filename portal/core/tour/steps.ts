// The guided tour's steps, in order. A step with a marker highlights the element carrying `data-tour` with that
// value; a step without one darkens the whole window and centres its card.

export type TourPlacement = 'center' | 'right' | 'bottom';

export interface TourStep {
  id: string;
  marker: string | null;
  placement: TourPlacement;
  title: string;
  text: string;
}

export const tourSteps: readonly TourStep[] = [
  {
    id: 'welcome',
    marker: null,
    placement: 'center',
    title: 'Welcome to Vellora 👋',
    text: 'Here’s a quick look around before you get started. You can skip this anytime and replay it later from Settings.',
  },
  {
    id: 'nav-dashboard',
    marker: 'nav-dashboard',
    placement: 'right',
    title: 'IPO Dashboard',
    text: 'Browse every open, upcoming and closed IPO here — no account needed to look around.',
  },
  {
    id: 'dashboard-tabs',
    marker: 'dashboard-tabs',
    placement: 'bottom',
    title: 'Open, Upcoming, Closed',
    text: 'Switch between these tabs to see IPOs at each stage, and filter by Mainboard or SME.',
  },
  {
    id: 'dashboard-search',
    marker: 'dashboard-search',
    placement: 'bottom',
    title: 'Search & View',
    text: 'Search IPOs by name and toggle between grid and list views.',
  },
  {
    id: 'nav-accounts',
    marker: 'nav-accounts',
    placement: 'right',
    title: 'Accounts',
    text: 'Add applicant accounts here — Name, Demat number, PAN and UPI ID — so you can bid on their behalf.',
  },
  {
    id: 'nav-bids',
    marker: 'nav-bids',
    placement: 'right',
    title: 'IPO Bids',
    text: 'Track every bid you’ve placed and its status: Pending, Success, Cancel or Failed.',
  },
  {
    id: 'nav-allotment',
    marker: 'nav-allotment',
    placement: 'right',
    title: 'Allotment',
    text: 'Check your allotment status for each IPO once it’s published by the Registrar.',
  },
  {
    id: 'confidential-toggle',
    marker: 'confidential-toggle',
    placement: 'right',
    title: 'Confidential Mode',
    text: 'Mask sensitive details like PAN, UPI and Demat numbers on screen with one tap.',
  },
  {
    id: 'nav-settings',
    marker: 'nav-settings',
    placement: 'right',
    title: 'Settings',
    text: 'Find help, supported UPI apps and legal info here — and you can replay this tour anytime from the Site Tour tab.',
  },
  {
    id: 'done',
    marker: null,
    placement: 'center',
    title: 'You’re all set!',
    text: 'That’s the tour. Go ahead and explore Vellora, or reach out via Settings › Help if you need anything.',
  },
];
