// The legal texts of the Settings page. Each document is a list of blocks drawn as headings and paragraphs.
export type LegalBlock = { heading: string } | { text: string };

export interface LegalDocument {
  /** The dated line under the section heading, e.g. "Last updated: 1 Jan 2026". */
  dateLine: string;
  blocks: readonly LegalBlock[];
}

export const grievanceOfficer = {
  name: 'Ananya Rao',
  designation: 'Grievance Officer, Northlake Technologies Private Limited',
  address: '4th Floor, 12 Residency Road, Bengaluru, Karnataka 560025, India',
  email: 'grievance@vellora.example',
  phone: '+91 80000 00001',
};

const h = (heading: string): LegalBlock => ({ heading });
const p = (text: string): LegalBlock => ({ text });

export const privacyPolicy: LegalDocument = {
  dateLine: 'Last updated: 1 April 2026',
  blocks: [
    p(
      'This Privacy Policy explains how Northlake Technologies Private Limited ("Vellora", "we", "us") collects, uses, shares and protects personal information when you use the Vellora website, desktop app and mobile apps (together, the "Service").',
    ),
    h('1) Information We Collect'),
    p(
      'Your mobile number and, if you add them, your name, e-mail address and date of birth. For each applicant you add: name, PAN, depository participant ID, client ID and UPI ID. Records of the bids you place and their status. Basic technical data such as device type, app version and error logs.',
    ),
    h('2) How We Use Personal Information'),
    p(
      'To sign you in, to place and track IPO applications on your instruction, to show allotment results, to send notifications you asked for, to keep the Service secure, and to meet our legal obligations.',
    ),
    h('3) Disclosure of Information'),
    p(
      'We share applicant details only with the intermediaries needed to process an application (stock exchanges, sponsor banks, registrars) and with service providers bound by confidentiality. We do not sell personal information.',
    ),
    h('4) Data Security'),
    p(
      'PAN, demat identifiers, UPI IDs and bank details are encrypted at rest and masked in logs. Access is limited to staff who need it, and every access is recorded.',
    ),
    h('5) Data Retention'),
    p(
      'We keep personal information while your account is active. When you delete your account we erase it, except records we must keep by law, which are kept only for the period the law requires.',
    ),
    h('6) Your Choices'),
    p(
      'You can edit your profile, remove applicants, switch off notifications, turn on Confidential Mode to mask details on screen, and deactivate or delete your account from the Profile page.',
    ),
    h('7) Cookies, Analytics and Similar Technologies'),
    p(
      'The website uses local storage to keep you signed in and remember your preferences. Analytics, where enabled, measure page use in aggregate and never receive PAN, demat or UPI details.',
    ),
    h('8) Third-Party Links'),
    p('The Service links to exchange, registrar and app-store pages. Their own privacy policies apply there.'),
    h("9) Children's Privacy"),
    p(
      'The Service is meant for adults. A minor applicant may be added only by their parent or legal guardian, who is responsible for the information provided.',
    ),
    h('10) International Transfers'),
    p('Personal information is stored and processed in India. Where a service provider processes data elsewhere, we require equivalent protection.'),
    h('11) Changes to This Policy'),
    p('We will post changes here and update the date above. Material changes will also be notified in the app.'),
    h('12) Your Rights as a Data Principal (DPDP Act, 2023)'),
    p(
      'You may ask for a summary of the personal data we hold about you, its correction or erasure, and nominate another person to exercise your rights in case of death or incapacity.',
    ),
    h('13) Consent Withdrawal'),
    p(
      'You may withdraw consent at any time by deleting applicants or your account. Withdrawal does not affect processing already done, such as an application already submitted.',
    ),
    h('14) Data Breach Notification'),
    p('If a breach affects your personal data we will inform you and the Data Protection Board of India as the law requires.'),
    h('15) Grievance Officer'),
    p(
      `${grievanceOfficer.name}, ${grievanceOfficer.designation}, ${grievanceOfficer.address}. E-mail: ${grievanceOfficer.email}. We acknowledge complaints within 48 hours and resolve them within 30 days.`,
    ),
    h('16) Contact Us'),
    p('Questions about this policy can be sent to our support e-mail address listed under Settings › Help.'),
  ],
};

export const disclaimer: LegalDocument = {
  dateLine: 'Last Updated: 1 April 2026',
  blocks: [
    p('Vellora is a technology platform that helps you track IPOs and submit applications on your own instruction. It is not a stock broker, investment adviser or research analyst.'),
    p('Nothing on the Service is investment advice or a recommendation to apply for, buy or sell any security.'),
    p('Investments in securities are subject to market risks. Read all offer documents carefully before investing.'),
    p('IPO details are compiled from offer documents, exchanges and registrars. We try to keep them accurate but do not guarantee that they are complete or current.'),
    p('Grey market premium (GMP) figures come from unofficial market sources, are not regulated, and may be wrong or change without notice.'),
    p('Subscription figures are taken from exchange data at intervals and may lag the live figures.'),
    p('The allotment chance shown is an estimate based on subscription and issue size; it is not a prediction of any individual result.'),
    p('Allotment is decided by the registrar under the basis of allotment approved by the exchange. Vellora has no influence on it.'),
    p('Applications are processed by the exchanges, sponsor banks and your UPI app. Delays or failures in those systems are outside our control.'),
    p('You are responsible for the accuracy of the applicant details you enter and for having the right to apply on behalf of each applicant.'),
    p('Approving the UPI mandate in time is the applicant’s responsibility; an unapproved mandate lapses and the application fails.'),
    p('Past listing performance of any IPO does not indicate future results.'),
    p('Taxes on investment gains are your responsibility. Consult a qualified tax adviser for your situation.'),
    p('Links to third-party websites are provided for convenience; we are not responsible for their content.'),
    p('We may change or suspend any part of the Service, including during scheduled maintenance.'),
    p('To the extent the law permits, Vellora is not liable for losses arising from investment decisions made using the Service.'),
    p('Company names and logos belong to their owners and are shown only to identify the issues.'),
    p('By using the Service you confirm that you have read and understood this disclaimer.'),
  ],
};

export const termsAndConditions: LegalDocument = {
  dateLine: 'Last Updated: 1 April 2026',
  blocks: [
    p(
      'These Terms and Conditions govern your use of the Vellora Service provided by Northlake Technologies Private Limited. By signing in you accept them.',
    ),
    h('Eligibility'),
    p('I declare that I am at least 18 years old and competent to contract under Indian law.'),
    p('I declare that every applicant I add has authorised me to apply on their behalf, or is a minor for whom I am the parent or legal guardian.'),
    p('I declare that the PAN, demat and UPI details I enter belong to the applicant named and are correct.'),
    p('I declare that I will not apply more than once per PAN in an IPO or otherwise breach exchange or SEBI rules.'),
    p('I declare that I understand applications are subject to approval of the UPI mandate by the applicant.'),
    p('You must keep your mobile number and the devices you sign in on secure. Activity from your account is treated as yours.'),
    p('You may not misuse the Service, attempt to gain unauthorised access, or use automated means to submit applications.'),
    p('We may suspend or close accounts that breach these terms or the law.'),
    p('The Service is provided "as is". We aim for it to be available at all times but do not guarantee uninterrupted access.'),
    p('We may update these terms; continued use after an update means you accept the updated terms.'),
    h('Severability'),
    p('If any provision of these terms is found unenforceable, the remaining provisions stay in full force.'),
    h('Grievance Officer'),
    p(grievanceOfficer.name),
    p(grievanceOfficer.designation),
    p(grievanceOfficer.address),
    p(`E-mail: ${grievanceOfficer.email}`),
    p(`Phone: ${grievanceOfficer.phone}`),
    p('These terms are governed by the laws of India, and the courts at Bengaluru have exclusive jurisdiction over any dispute arising from them.'),
  ],
};
