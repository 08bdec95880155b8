// The Help tab: short answers to the questions people ask most, by topic.
export interface HelpEntry {
  question: string;
  answer: string;
}

export interface HelpCategory {
  title: string;
  entries: readonly HelpEntry[];
}

export const helpCategories: readonly HelpCategory[] = [
  {
    title: 'Getting Started',
    entries: [
      {
        question: 'Do I need to sign up to view IPO information?',
        answer:
          'No. The IPO Dashboard, each IPO’s details, GMP and subscription figures are open to everyone. You only sign in to add accounts, apply and check allotment.',
      },
      {
        question: 'What is the overall process to apply for an IPO on Vellora?',
        answer:
          'Sign in with your mobile number, add the applicant accounts you manage (name, PAN, demat and UPI ID), choose an open IPO, pick the accounts and lots, and submit. Each applicant then approves the UPI mandate in their UPI app.',
      },
    ],
  },
  {
    title: 'Account & Login',
    entries: [
      {
        question: 'How do I sign up on Vellora?',
        answer:
          'There is no separate form: enter your mobile number on the login page and verify the one-time password we send by SMS. Your Vellora account is created on the first successful sign-in.',
      },
      {
        question: 'How do I log in if I already have an account?',
        answer: 'Use the same mobile number on the login page and enter the 6-digit code we send to it. We never ask for a password.',
      },
      {
        question: 'How do I update my registered mobile number?',
        answer:
          'The mobile number is your login, so it cannot be edited from the profile page. Write to our support e-mail from your registered e-mail address and we will move your account to the new number after verifying both.',
      },
    ],
  },
  {
    title: 'Adding Accounts (Applicants)',
    entries: [
      {
        question: 'What is an "Account" on Vellora?',
        answer:
          'An account is one applicant: a person with their own PAN, demat account and UPI ID. You can keep accounts for yourself and your family and apply for all of them together.',
      },
      {
        question: 'Can I add multiple applicant accounts?',
        answer: 'Yes. Add as many applicants as you manage; each PAN can hold one application per IPO, as exchange rules require.',
      },
      {
        question: 'Can I add accounts in bulk instead of one at a time?',
        answer: 'Yes. The Accounts page imports a CSV or Excel file with one applicant per row, and exports your list in the same format.',
      },
      {
        question: 'What details do I need to add an account?',
        answer:
          'The applicant’s name as on PAN, the PAN, the depository (NSDL or CDSL) with DP ID and client ID, and a UPI ID in the applicant’s own name.',
      },
    ],
  },
  {
    title: 'Bidding & Applications',
    entries: [
      {
        question: 'How do I apply for an IPO?',
        answer:
          'Open the IPO from the dashboard and choose Apply, or go to IPO Bids. Select the accounts, the category and the number of lots, check the amount and submit.',
      },
      {
        question: 'Does Vellora check my bid before it goes to the exchange?',
        answer:
          'Yes. We check the PAN, demat and UPI formats, the lot size and category limits and the bidding window before a bid is sent, so obvious mistakes are caught early.',
      },
      {
        question: 'Can I accidentally submit duplicate bids for the same applicant?',
        answer: 'No. A PAN with a live bid for an IPO cannot be used for a second bid on the same IPO; the form tells you which applicant already applied.',
      },
    ],
  },
  {
    title: 'Bid Status',
    entries: [
      {
        question: 'How do I check the status of my bid?',
        answer: 'IPO Bids lists every bid with its status. Open a bid for its details, or refresh the status to fetch the latest from the exchange.',
      },
      {
        question: 'What do the Pending, Success, Cancel, and Failed statuses mean?',
        answer:
          'Pending: sent and waiting for the UPI mandate or the exchange. Success: accepted by the exchange. Cancel: withdrawn before the issue closed. Failed: rejected, for example because the mandate was declined or expired.',
      },
    ],
  },
  {
    title: 'Allotment Status',
    entries: [
      {
        question: 'How do I check my IPO allotment status?',
        answer: 'Open Allotment, choose the IPO and see the result for every PAN you applied with.',
      },
      {
        question: 'When is allotment status available on Vellora?',
        answer: 'As soon as the registrar publishes the basis of allotment, usually one working day after the issue closes.',
      },
      {
        question: 'My allotment status isn’t showing yet — what should I do?',
        answer:
          'The registrar may not have published it yet. Check again later in the day; if it is still missing after the listing date, contact support with the IPO name and the PAN.',
      },
    ],
  },
  {
    title: 'GMP (Grey Market Premium)',
    entries: [
      {
        question: 'What is GMP?',
        answer: 'The grey market premium is the unofficial premium at which an IPO’s shares trade before they list, as reported by market sources.',
      },
      {
        question: 'Is GMP a reliable indicator of listing gains?',
        answer:
          'No. GMP is unregulated and can change quickly; it is one signal among many. Read the offer document and decide on the company’s merits.',
      },
    ],
  },
  {
    title: 'Contact Support',
    entries: [
      {
        question: 'How can I reach Vellora support?',
        answer: 'Write to us or call us using the details below. Please mention your registered mobile number, never your OTP.',
      },
      {
        question: 'What is the typical response time for support queries?',
        answer: 'We answer most e-mails within one working day, and sooner during IPO bidding windows.',
      },
    ],
  },
];
